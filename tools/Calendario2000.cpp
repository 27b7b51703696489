/*
 * Paints and guards the month grid of a date picker built on QCalendarWidget. The constructor
 * hides the navigation bar and row numbers, starts the week on Dia_Inicio and installs the widget
 * as event filter on the grid's viewport. paintCell draws every cell itself. eventFilter uses
 * Fecha_Celda to swallow mouse presses, double clicks and releases on cells that hold no date of
 * the shown month, so the selection can only land on that month's days.
 */
#include "tools/Calendario2000.h"

#include "core/ConvencionesFecha.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>

namespace {

QAbstractItemView *Vista(const QCalendarWidget *calendario)
{
    // Finds the calendar's inner table by its object name. Rejilla and the event filter both rely
    // on this lookup finding it.
    return calendario->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
}

} // namespace

int Columna_Domingo(int diaInicio)
{
    // Example: a week starting on Monday (1) puts Sunday in column (7 - 1) % 7 = 6; a week
    // starting on Sunday (0) gives column 0.
    return (7 - diaInicio) % 7;
}

QDate Fecha_Celda(int anio, int mes, int diaInicio, int fila, int columna)
{
    const QDate primero(anio, mes, 1);
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), and % 7 maps Sunday to 0 to match diaInicio.
    // Example: the 1st on a Wednesday (3) with weeks from Monday (1) lands in column 2, so fila 0
    // columna 0 is two days before the 1st and comes back invalid.
    int columnaPrimero = (primero.dayOfWeek() % 7 - diaInicio + 7) % 7;
    if (columnaPrimero == 0)
        columnaPrimero = 7;  // a full week of the month before comes first
    const QDate fecha = primero.addDays(fila * 7 + columna - columnaPrimero);
    return fecha.month() == mes ? fecha : QDate();
}

tCalendario2000::tCalendario2000(QWidget *parent)
    : QCalendarWidget(parent)
{
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // Qt numbers Sunday 7, so the conventions' 0 is mapped to it explicitly.
    setFirstDayOfWeek(Dia_Inicio() == 0 ? Qt::Sunday : Qt::DayOfWeek(Dia_Inicio()));
    QTextCharFormat cabecera;
    cabecera.setBackground(QColor(231, 231, 231));
    cabecera.setFontWeight(QFont::Normal);
    setHeaderTextFormat(cabecera);
    // Empty formats replace the base class's weekend formatting for both days; Sunday's colour is
    // applied in paintCell instead.
    for (Qt::DayOfWeek dia : {Qt::Saturday, Qt::Sunday})
        setWeekdayTextFormat(dia, QTextCharFormat());
    Rejilla()->viewport()->installEventFilter(this);
}

int tCalendario2000::Dia_Inicio() const
{
    return Convenciones_Fecha().PrimerDiaSemana;
}

QAbstractItemView *tCalendario2000::Rejilla() const
{
    return Vista(this);
}

void tCalendario2000::setColorFontFiesta(const QColor &color)
{
    m_colorFiesta = color;
    update();
}

void tCalendario2000::setfMarcarDiaSelec(bool marcar)
{
    m_marcarSeleccion = marcar;
    update();
}

void tCalendario2000::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    if (date.month() != monthShown()) {
        painter->fillRect(rect, palette().color(QPalette::Base));
        return;
    }
    // When fMarcarDiaSelec is off, the selected day is drawn like any other.
    const bool seleccionada = date == selectedDate() && m_marcarSeleccion;
    // save and restore keep the pen, brush and antialiasing set below from carrying over into the
    // next cell.
    painter->save();
    painter->fillRect(rect, seleccionada ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
    QColor texto = date.dayOfWeek() == Qt::Sunday ? m_colorFiesta : palette().color(QPalette::Text);
    if (seleccionada)
        texto = palette().color(QPalette::HighlightedText);
    painter->setPen(texto);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    if (date == QDate::currentDate()) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::red, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(rect.adjusted(2, 2, -2, -2));
    }
    painter->restore();
}

bool tCalendario2000::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto tipo = evento->type();
    if (objeto == Rejilla()->viewport()
        && (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick
            || tipo == QEvent::MouseButtonRelease)) {
        auto *vista = Vista(this);
        const QModelIndex celda = vista->indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        // Row 0 is the header row.
        if (!celda.isValid() || celda.row() == 0
            || !Fecha_Celda(yearShown(), monthShown(), Dia_Inicio(), celda.row() - 1, celda.column()).isValid())
            return true;
    }
    return QCalendarWidget::eventFilter(objeto, evento);
}
