/*
 * These pure functions turn settings and state into the main window's choices; none keeps state,
 * so each can be checked alone.
 */
#include "services/ReglasPrincipal.h"

namespace ReglasPrincipal {

QString Titulo(const QString &tituloLargo, const QString &modulo, bool conectado, const QString &usuario,
               const QString &servidor)
{
    QString t = tituloLargo;
    if (!modulo.isEmpty())
        t += QStringLiteral(" [%1]").arg(modulo);
    if (conectado)
        t += u' ' + QStringLiteral("[%1 connected to %2]").arg(usuario, servidor);
    return t;
}

int Pagina_Inicio(int ventanaIni, int paginaCierre)
{
    if (ventanaIni >= 0 && ventanaIni <= 2)
        return ventanaIni;
    // With VentanaIni 3, a last-close page outside 0–2 also gives -1.
    if (ventanaIni == 3 && paginaCierre >= 0 && paginaCierre <= 2)
        return paginaCierre;
    return -1;
}

int Dias_Aviso_Backup(bool avisarBackup, const QDate &ultimoBackup, int diasBackup, const QDate &hoy)
{
    if (!avisarBackup || !ultimoBackup.isValid())
        return 0;
    // A last backup that was never recorded (invalid date) asks nothing. Otherwise, with 7 days
    // due, 9 days passed gives 7 and 5 days passed gives 0.
    return ultimoBackup.daysTo(hoy) >= diasBackup ? diasBackup : 0;
}

QString Texto_Hint(const QString &hint, int *milisegundos)
{
    static const QString marca = QStringLiteral("{<90>}");
    const bool largo = hint.contains(marca);
    *milisegundos = largo ? 90000 : 3000;
    // A marker found elsewhere in the text still gives 90 s but stays in the text.
    return largo && hint.endsWith(marca) ? hint.left(hint.size() - marca.size()) : hint;
}

bool Fecha_Larga_En_Barra(int anchoMonitor)
{
    return anchoMonitor >= 1024;
}

TMantenimiento Mantenimiento(bool conectado, const TDerechos &derechos)
{
    if (!conectado)
        return {true, true};
    return {derechos.Tiene(TDerecho::fAdmin), derechos.Tiene(4)};
}

}  // namespace ReglasPrincipal
