#include "tools/RepButton.h"

#include <QToolTip>

tRepButton::tRepButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setAutoRepeat(false);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
}

void tRepButton::mousePressEvent(QMouseEvent *event)
{
    QToolTip::hideText();  // no hint while the button is held
    QToolButton::mousePressEvent(event);
}
