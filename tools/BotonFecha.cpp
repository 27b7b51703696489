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
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("BtnFecha"));
    setToolTip(QStringLiteral("Select a date"));
    setStatusTip(QStringLiteral("Select a date (right click to get current date)"));
    setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &tBotonFecha::Seleccionar);
}

void tBotonFecha::setEditComp(QLineEdit *edit)
{
    if (m_edit)
        m_edit->removeEventFilter(this);
    m_edit = edit;
    m_colocado = false;
    if (m_edit)
        m_edit->installEventFilter(this);
    Actualizar_Habilitado();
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

bool tBotonFecha::Enfocar_Edit() const
{
    if (!m_edit || !m_edit->isEnabled())
        return false;
    m_edit->setFocus(Qt::OtherFocusReason);
    return m_edit->hasFocus();
}

void tBotonFecha::Seleccionar()
{
    if (!Enfocar_Edit())
        return;
    TFmCalendario picker(this);
    if (!m_titulo.isEmpty())
        picker.setWindowTitle(m_titulo);
    picker.Poner_Fecha(Fecha_Inicial(m_edit->displayText(), m_vacia));
    if (picker.exec() == QDialog::Accepted && m_edit)
        m_edit->setText(picker.Fecha().toString(Convenciones_Fecha().FormatoFechaCorta));
}

void tBotonFecha::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && Enfocar_Edit()) {
        m_edit->setText(QDate::currentDate().toString(Convenciones_Fecha().FormatoFechaCorta));
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

void tBotonFecha::showEvent(QShowEvent *event)
{
    QToolButton::showEvent(event);
    if (!m_colocado)
        Colocar();
}

void tBotonFecha::Colocar()
{
    if (!m_edit || m_edit->parentWidget() != parentWidget())
        return;
    m_colocado = true;
    const QRect marco = m_edit->geometry();
    const int ancho = marco.height() > 23 ? marco.height() : 24;
    setGeometry(marco.right() + 1 + 2, marco.top(), ancho, marco.height());
}

void tBotonFecha::Actualizar_Habilitado()
{
    setEnabled(m_edit && m_edit->isEnabled() && !m_edit->isReadOnly());
}

bool tBotonFecha::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_edit) {
        switch (evento->type()) {
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
            Actualizar_Habilitado();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_colocado)
                Colocar();
            break;
        default:
            break;
        }
    }
    return QToolButton::eventFilter(objeto, evento);
}
