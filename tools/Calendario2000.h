#pragma once
// tCalendario2000: the month grid of the date picker. The week starts on the day of the
// date conventions, Sunday's day numbers use ColorFontFiesta, today is circled in red and
// the cells of neighbouring months stay empty and cannot be chosen.

#include <QCalendarWidget>
#include <QColor>

class QAbstractItemView;

// Column (0 to 6) of Sunday for a week starting on diaInicio (0 Sunday .. 6 Saturday).
int Columna_Domingo(int diaInicio);
// Date shown in a day cell (fila 0 is the first week row) of the month grid; the 1st goes
// in the first row unless it falls in the first column, then in the second. Invalid when
// the cell belongs to another month.
QDate Fecha_Celda(int anio, int mes, int diaInicio, int fila, int columna);

class tCalendario2000 : public QCalendarWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor ColorFontFiesta READ ColorFontFiesta WRITE setColorFontFiesta)
    Q_PROPERTY(bool fMarcarDiaSelec READ fMarcarDiaSelec WRITE setfMarcarDiaSelec)

public:
    explicit tCalendario2000(QWidget *parent = nullptr);

    QColor ColorFontFiesta() const { return m_colorFiesta; }
    void setColorFontFiesta(const QColor &color);
    bool fMarcarDiaSelec() const { return m_marcarSeleccion; }
    void setfMarcarDiaSelec(bool marcar);

    // Week start, 0 Sunday .. 6 Saturday.
    int Dia_Inicio() const;
    // The grid itself (the table inside the calendar).
    QAbstractItemView *Rejilla() const;

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QColor m_colorFiesta{Qt::black};
    bool m_marcarSeleccion = true;
};
