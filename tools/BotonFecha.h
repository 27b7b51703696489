#pragma once
// tBotonFecha: the small button beside a date edit (a plain edit holding a date text, or a
// date or date-time editor). A click opens the date picker on the edit's date and writes
// the accepted date back; a right click writes today's date.

#include "tools/BotonEdit.h"

#include <QDate>

class tBotonFecha : public tBotonEdit
{
    Q_OBJECT
    Q_PROPERTY(bool fVacia READ fVacia WRITE setfVacia)

public:
    explicit tBotonFecha(QWidget *parent = nullptr);

    bool fVacia() const { return m_vacia; }
    void setfVacia(bool vacia) { m_vacia = vacia; }

    // The date the picker starts on for the edit's text; warns about an invalid date.
    static QDate Fecha_Inicial(const QString &texto, bool vacia);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool Acepta_Edit(QWidget *edit) const override;

private:
    void Seleccionar();
    QDate Fecha_Edit() const;
    void Poner_Fecha_Edit(const QDate &fecha);

    bool m_vacia = false;
};
