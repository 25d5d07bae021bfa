// Real modal boxes: QMessageBox, application-modal and transient for the owner window. Its
// nested loop goes on dispatching paint, size and timer messages to the forms; Qt keeps the
// other windows' input away while it is open.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <vector>

#include "qt/QtBackend.h"

namespace {

QMessageBox::Icon IconOf(UINT Style) {
    switch (Style & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}
}  // namespace

inline namespace KadrantInternal {
namespace Backend {

int ShowBox(TFormWindow* Owner, const Core::TBox& Box, const std::function<void(const Core::TBox&)>& Shown) {
    QMessageBox Dialog;
    Dialog.setWindowTitle(QString::fromUtf8(Box.Caption.c_str()));
    Dialog.setTextFormat(Qt::PlainText);
    Dialog.setText(QString::fromUtf8(Box.Text.c_str()));
    Dialog.setIcon(IconOf(Box.Style));
    Dialog.setStandardButtons(QMessageBox::Ok);
    Dialog.setWindowModality(Qt::ApplicationModal);
    if (auto* Window = static_cast<TQtFormWindow*>(Owner)) {
        Dialog.winId();
        if (QWindow* Handle = Dialog.windowHandle()) Handle->setTransientParent(Window);
    }
    std::vector<QMessageBox*>& OpenBoxes = QtBackend().OpenBoxes;
    OpenBoxes.push_back(&Dialog);
    if (Shown) {
        const auto Callback = Shown;
        const Core::TBox Record = Box;
        QTimer::singleShot(0, &Dialog, [Callback, Record] { Callback(Record); });
    }
    Dialog.exec();
    OpenBoxes.erase(std::find(OpenBoxes.begin(), OpenBoxes.end(), &Dialog));
    return IDOK;
}

bool CloseOpenBox() {
    const std::vector<QMessageBox*>& OpenBoxes = QtBackend().OpenBoxes;
    if (OpenBoxes.empty()) return false;
    QMessageBox* Box = OpenBoxes.back();
    if (QAbstractButton* Ok = Box->button(QMessageBox::Ok))
        Ok->click();
    else
        Box->done(QMessageBox::Ok);
    return true;
}

}  // namespace Backend
}  // namespace KadrantInternal
