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
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("BtnFecha"));
    setToolTip(QStringLiteral("Select a date"));
    setStatusTip(QStringLiteral("Select a date (right click to get current date)"));
    setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &tBotonFecha::Seleccionar);
}

void tBotonFecha::setEditComp(QWidget *edit)
{
    if (m_edit)
        m_edit->removeEventFilter(this);
    m_edit = qobject_cast<QLineEdit *>(edit) || qobject_cast<QDateTimeEdit *>(edit) ? edit : nullptr;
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

QDate tBotonFecha::Fecha_Edit() const
{
    if (auto *fecha = qobject_cast<QDateTimeEdit *>(m_edit))
        return fecha->date();
    return Fecha_Inicial(static_cast<QLineEdit *>(m_edit.data())->displayText(), m_vacia);
}

// A date-time editor keeps its time.
void tBotonFecha::Poner_Fecha_Edit(const QDate &fecha)
{
    if (auto *editor = qobject_cast<QDateTimeEdit *>(m_edit))
        editor->setDate(fecha);
    else if (auto *texto = qobject_cast<QLineEdit *>(m_edit))
        texto->setText(fecha.toString(Convenciones_Fecha().FormatoFechaCorta));
}

bool tBotonFecha::Edit_Solo_Lectura() const
{
    if (auto *editor = qobject_cast<QAbstractSpinBox *>(m_edit))
        return editor->isReadOnly();
    auto *texto = qobject_cast<QLineEdit *>(m_edit);
    return texto && texto->isReadOnly();
}

void tBotonFecha::Seleccionar()
{
    if (!Enfocar_Edit())
        return;
    TFmCalendario picker(this);
    if (!m_titulo.isEmpty())
        picker.setWindowTitle(m_titulo);
    picker.Poner_Fecha(Fecha_Edit());
    if (picker.exec() == QDialog::Accepted && m_edit)
        Poner_Fecha_Edit(picker.Fecha());
}

void tBotonFecha::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && Enfocar_Edit()) {
        Poner_Fecha_Edit(QDate::currentDate());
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
    setEnabled(m_edit && m_edit->isEnabled() && !Edit_Solo_Lectura());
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
