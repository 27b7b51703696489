#pragma once

#include <QApplication>

// The diary program's application object: an exception that escapes an event
// handler or a slot reaches the error reporter instead of ending the program.
class TAplicacion : public QApplication {
    Q_OBJECT

public:
    TAplicacion(int &argc, char **argv);

    bool notify(QObject *receptor, QEvent *evento) override;
};

// An exception that nothing caught (outside the event loop) is logged before
// the process ends.
void Instalar_Fin_Inesperado();
