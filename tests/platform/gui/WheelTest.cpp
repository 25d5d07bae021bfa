// Partial wheel deltas, as high-resolution wheels and touchpads send them (XTest can only send
// whole notches, so these events are made here and sent to the form's window).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWheelEvent>

#include "ProbeForm.h"
#include "qt/QtBackend.h"

namespace {

void Turn(TProbeForm* Form, int Delta) {
    QWindow* Window = TQtFormWindow::FromHandle(Form->Handle);
    QWheelEvent Event(QPointF(10, 20), QPointF(110, 120), QPoint(0, Delta / 8), QPoint(0, Delta),
                      Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
    QCoreApplication::sendEvent(Window, &Event);
}

TEST(Wheel, PartialDeltasAddUpToWholeNotchesInTheirDirection) {
    TProbeForm* Form = CreateProbe("Wheel");
    Form->Handle();
    Turn(Form, 40);
    Turn(Form, 40);
    EXPECT_FALSE(Form->Has(WM_MOUSEWHEEL));
    Turn(Form, 40);
    ASSERT_EQ(Form->Of(WM_MOUSEWHEEL).size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Form->Of(WM_MOUSEWHEEL)[0].WParam), 120);

    // 280: two notches, 40 left over.
    Turn(Form, 280);
    ASSERT_EQ(Form->Of(WM_MOUSEWHEEL).size(), 3u);
    Turn(Form, 80);
    ASSERT_EQ(Form->Of(WM_MOUSEWHEEL).size(), 4u);

    // Turning back starts afresh: what was left over the other way does not count.
    Turn(Form, 60);
    Turn(Form, -60);
    Turn(Form, -60);
    const auto All = Form->Of(WM_MOUSEWHEEL);
    ASSERT_EQ(All.size(), 5u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(All.back().WParam), -120);
    delete Form;
}

}  // namespace
