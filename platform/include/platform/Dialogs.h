// Simple modal boxes.
#pragma once

#include "platform/SysUtils.h"

// A modal box with the text and an OK button, titled with the application's title; returns
// when it is closed.
void ShowMessage(const AnsiString& Msg);
