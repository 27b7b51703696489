#pragma once
// tBotonFecha: the small button beside a date edit (a plain edit holding a date text, or a
// date or date-time editor). A click opens the date picker on the edit's date and writes
// the accepted date back; a right click writes today's date.

#include <QDate>
#include <QPointer>
#include <QToolButton>


class tBotonFecha : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool fVacia READ fVacia WRITE setfVacia)
    Q_PROPERTY(bool fScaled READ fScaled WRITE setfScaled)
    Q_PROPERTY(QString Titulo READ Titulo WRITE setTitulo)

public:
    explicit tBotonFecha(QWidget *parent = nullptr);

    QWidget *EditComp() const { return m_edit; }
    // A QLineEdit or a QDateTimeEdit (QDateEdit too); other widgets are refused.
    void setEditComp(QWidget *edit);
    bool fVacia() const { return m_vacia; }
    void setfVacia(bool vacia) { m_vacia = vacia; }
    bool fScaled() const { return m_escalado; }
    void setfScaled(bool escalado) { m_escalado = escalado; }
    QString Titulo() const { return m_titulo; }
    void setTitulo(const QString &titulo) { m_titulo = titulo; }

    // The date the picker starts on for the edit's text; warns about an invalid date.
    static QDate Fecha_Inicial(const QString &texto, bool vacia);

protected:
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Seleccionar();
    bool Enfocar_Edit() const;
    void Colocar();
    void Actualizar_Habilitado();
    QDate Fecha_Edit() const;
    void Poner_Fecha_Edit(const QDate &fecha);
    bool Edit_Solo_Lectura() const;

    QPointer<QWidget> m_edit;
    bool m_vacia = false;
    bool m_escalado = false;
    QString m_titulo;
    bool m_colocado = false;
};
