/*
 * Implements the date button beside a line edit or a date-time editor. A click focuses the edit,
 * opens the date picker on the edit's date and writes an accepted date back; a right click writes
 * today's date. Line edits are read and written in the short date format, while date-time editors
 * are handled through their date so their time part is kept.
 */
#include "tools/BotonFecha.h"

#include "core/ConvencionesFecha.h"
#include "core/Fechas.h"
#include "tools/FmCalendario.h"
#include "widgets/Avisos.h"
#include "widgets/ValidacionEntrada.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

tBotonFecha::tBotonFecha(QWidget *parent)
    : tBotonEdit(parent)
{
    setObjectName(QStringLiteral("BtnFecha"));
    setToolTip(QStringLiteral("Select a date"));
    setStatusTip(QStringLiteral("Select a date (right click to get current date)"));
    setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(this, &QToolButton::clicked, this, &tBotonFecha::Seleccionar);
}

bool tBotonFecha::Acepta_Edit(QWidget *edit) const
{
    // Widens the base so date and date-time editors are accepted too.
    return tBotonEdit::Acepta_Edit(edit) || qobject_cast<QDateTimeEdit *>(edit);
}

QDate tBotonFecha::Fecha_Inicial(const QString &texto, bool vacia)
{
    // With fVacia set, a blank text starts the picker on today without any warning.
    if (vacia && Fecha_Vacia(texto))
        return QDate::currentDate();
    const auto fecha = Texto_A_Fecha(texto, Convenciones_Fecha().FormatoFechaCorta);
    // A date that parses but lies outside the picker's year range is treated like invalid text.
    if (fecha && fecha->year() >= TFmCalendario::kPrimerAnio && fecha->year() <= TFmCalendario::kUltimoAnio)
        return *fecha;
    // Only non-blank text is warned about; a blank text without fVacia still falls back to today,
    // silently.
    if (!Fecha_Vacia(texto))
        Avisar(QString(), QStringLiteral("\"%1\" is not a valid date").arg(texto), 2);
    return QDate::currentDate();
}

QDate tBotonFecha::Fecha_Edit() const
{
    if (auto *fecha = qobject_cast<QDateTimeEdit *>(EditComp()))
        return fecha->date();
    // Reaching here means the edit is a line edit, because Acepta_Edit lets nothing else through.
    return Fecha_Inicial(Edit_Texto()->displayText(), m_vacia);
}

// A date-time editor keeps its time.
void tBotonFecha::Poner_Fecha_Edit(const QDate &fecha)
{
    if (auto *editor = qobject_cast<QDateTimeEdit *>(EditComp()))
        editor->setDate(fecha);
    else if (QLineEdit *texto = Edit_Texto())
        texto->setText(fecha.toString(Convenciones_Fecha().FormatoFechaCorta));
}

void tBotonFecha::Seleccionar()
{
    if (!Enfocar_Edit())
        return;
    TFmCalendario picker(this);
    if (!Titulo().isEmpty())
        picker.setWindowTitle(Titulo());
    picker.Poner_Fecha(Fecha_Edit());
    // The edit is checked again after the modal picker closes, in case it went away.
    if (picker.Ejecutar_Modal() == tFormBase::mrAceptar && EditComp())
        Poner_Fecha_Edit(picker.Fecha());
}

void tBotonFecha::mouseReleaseEvent(QMouseEvent *event)
{
    // A right click that sets the date is swallowed, so it never counts as a click; if the edit
    // cannot take focus, the event goes to the base as usual.
    if (event->button() == Qt::RightButton && Enfocar_Edit()) {
        Poner_Fecha_Edit(QDate::currentDate());
        return;
    }
    tBotonEdit::mouseReleaseEvent(event);
}
