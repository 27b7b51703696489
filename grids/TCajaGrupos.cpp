/*
 * Shows the grouped columns' titles in a label joined by arrows, or a hint when there are none. A
 * drag that carries the TipoMime format becomes the Columna_Soltada signal, with the field name
 * decoded from the payload as UTF-8.
 */
#include "grids/TCajaGrupos.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

TCajaGrupos::TCajaGrupos(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("CajaGrupos"));
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(24);
    Mostrar_Grupos({});
}

void TCajaGrupos::Mostrar_Grupos(const QStringList &titulos)
{
    setText(titulos.isEmpty() ? tr("Drag a column header here to group by that column")
                              : titulos.join(QStringLiteral("  \u25B8  ")));
}

void TCajaGrupos::dragEnterEvent(QDragEnterEvent *evento)
{
    // A drag without the format is not accepted, so the drop is never offered here.
    if (evento->mimeData()->hasFormat(QLatin1String(TipoMime)))
        evento->acceptProposedAction();
}

void TCajaGrupos::dropEvent(QDropEvent *evento)
{
    const QByteArray campo = evento->mimeData()->data(QLatin1String(TipoMime));
    // An empty payload is ignored, without accepting the drop or emitting the signal.
    if (campo.isEmpty())
        return;
    evento->acceptProposedAction();
    emit Columna_Soltada(QString::fromUtf8(campo));
}
