#pragma once

#include <QWidget>

class QTimer;

// The start-up splash: borderless, on top, centred, closed by its own 3 s timer.
class TFormSplash : public QWidget {
    Q_OBJECT

public:
    explicit TFormSplash(const QString &titulo);

    // Lets window messages run in 250 ms steps until the splash closed itself
    // or its interval has passed, then hides it.
    void Esperar_Splash();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTimer *timer_;
};
