#pragma once

#include <QDate>
#include <QString>

#include "data/Derechos.h"

// Decisions of the main window that need no window: its title, the start
// module, the backup reminder and the hint display time.
namespace ReglasPrincipal {

// The long title, then " [module]", then, when connected, " [user connected to server]".
QString Titulo(const QString &tituloLargo, const QString &modulo, bool conectado, const QString &usuario,
               const QString &servidor);

// VentanaIni 0, 1, 2 open members, diary, photos; 3 the page open at the last
// close; 4 (or anything else) none: -1.
int Pagina_Inicio(int ventanaIni, int paginaCierre);

// The number of days to show in the backup question, or 0 for no question.
int Dias_Aviso_Backup(bool avisarBackup, const QDate &ultimoBackup, int diasBackup, const QDate &hoy);

// A hint shows 3 s, or 90 s when it carries the marker "{<90>}", which is
// removed when it ends the hint.
QString Texto_Hint(const QString &hint, int *milisegundos);

// The status bar's date: the long form on monitors at least 1024 pixels wide.
bool Fecha_Larga_En_Barra(int anchoMonitor);

// Which maintenance actions the user may run: all of them when not connected;
// connected, compact, repair and the sample-record deletion need the
// administrator bit (0), the reset of the table configurations bit 4.
struct TMantenimiento {
    bool compactarReparar = false;  // compact, repair, delete sample records
    bool configuraciones = false;   // reset the grid configurations
};
TMantenimiento Mantenimiento(bool conectado, const TDerechos &derechos);

}  // namespace ReglasPrincipal
