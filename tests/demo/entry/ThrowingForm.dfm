object Form1: TForm1
  Left = 193
  Top = 169
  Width = 870
  Height = 500
  Caption = 'Form1'
end
