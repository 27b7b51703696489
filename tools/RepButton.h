#pragma once
// tRepButton: a flat button that, when fRepeticion is set, repeats its click while it is
// held down: first after InitRepeatPause, then every RepeatPause milliseconds.

#include <QToolButton>

class tRepButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool fRepeticion READ fRepeticion WRITE setfRepeticion)
    Q_PROPERTY(int InitRepeatPause READ InitRepeatPause WRITE setInitRepeatPause)
    Q_PROPERTY(int RepeatPause READ RepeatPause WRITE setRepeatPause)

public:
    explicit tRepButton(QWidget *parent = nullptr);

    bool fRepeticion() const { return autoRepeat(); }
    int InitRepeatPause() const { return autoRepeatDelay(); }
    int RepeatPause() const { return autoRepeatInterval(); }
    void setfRepeticion(bool repetir) { setAutoRepeat(repetir); }
    void setInitRepeatPause(int ms) { setAutoRepeatDelay(ms); }
    void setRepeatPause(int ms) { setAutoRepeatInterval(ms); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
