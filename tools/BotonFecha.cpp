#include "tools/BotonFecha.h"

#include "core/ConvencionesFecha.h"
#include "core/Fechas.h"
#include "tools/FmCalendario.h"
#include "widgets/Avisos.h"
#include "widgets/ValidacionEntrada.h"

#include <QApplication>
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

QDate tBotonFecha::Fecha_Inicial(const QString &texto, bool vacia)
{
    if (vacia && Fecha_Vacia(texto))
        return QDate::currentDate();
    const auto fecha = Texto_A_Fecha(texto, Convenciones_Fecha().FormatoFechaCorta);
    if (fecha && fecha->year() >= TFmCalendario::kPrimerAnio && fecha->year() <= TFmCalendario::kUltimoAnio)
        return *fecha;
    if (!Fecha_Vacia(texto))
        Avisar(QString(), QStringLiteral("\"%1\" is not a valid date").arg(texto), 2);
    return QDate::currentDate();
}

void tBotonFecha::Seleccionar()
{
    if (!Enfocar_Edit())
        return;
    TFmCalendario picker(this);
    if (!Titulo().isEmpty())
        picker.setWindowTitle(Titulo());
    picker.Poner_Fecha(Fecha_Inicial(EditComp()->displayText(), m_vacia));
    if (picker.exec() == QDialog::Accepted && EditComp())
        EditComp()->setText(picker.Fecha().toString(Convenciones_Fecha().FormatoFechaCorta));
}

void tBotonFecha::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && Enfocar_Edit()) {
        EditComp()->setText(QDate::currentDate().toString(Convenciones_Fecha().FormatoFechaCorta));
        return;
    }
    tBotonEdit::mouseReleaseEvent(event);
}
