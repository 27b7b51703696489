#include "widgets/Avisos.h"

#include "widgets/FormAvisos.h"

#include <QApplication>

static bool Mostrar_Aviso(const QString &titulo, const QString &texto, bool noPorDefecto,
                          int botones, int tipo)
{
    // Owned by the active window so that the dialog stays above it.
    TFormAvisos dialogo(QApplication::activeWindow());
    dialogo.Preparar(titulo, texto, noPorDefecto, botones, tipo);
    if (Datos_Tipo_Aviso(tipo).pitido)
        QApplication::beep();
    return dialogo.exec() == QDialog::Accepted;
}

void Avisar(const QString &titulo, const QString &texto, int tipo)
{
    Mostrar_Aviso(titulo, texto, false, 2, tipo);
}

bool Preguntar(const QString &titulo, const QString &texto, bool noPorDefecto, int botones, int tipo)
{
    return Mostrar_Aviso(titulo, texto, noPorDefecto, botones, tipo);
}
