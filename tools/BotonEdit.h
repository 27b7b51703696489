#pragma once
// tBotonEdit: the small button that sits beside an edit and works on its
// value (date picker, calculator). It places itself 2 pixels right of the
// edit at its first show, as high as the edit, and is enabled while the edit
// is enabled and writable.

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

class tBotonEdit : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool fScaled READ fScaled WRITE setfScaled)
    Q_PROPERTY(QString Titulo READ Titulo WRITE setTitulo)

public:
    explicit tBotonEdit(QWidget *parent = nullptr);

    // The window opened scales with the screen font.
    bool fScaled() const { return m_escalado; }
    void setfScaled(bool escalado) { m_escalado = escalado; }
    // The caption of the window opened, when set.
    QString Titulo() const { return m_titulo; }
    void setTitulo(const QString &titulo) { m_titulo = titulo; }

    QWidget *EditComp() const { return m_edit; }
    // An edit the button accepts (Acepta_Edit); other widgets are refused.
    void setEditComp(QWidget *edit);

protected:
    // A plain line edit; buttons that work on other editors widen this.
    virtual bool Acepta_Edit(QWidget *edit) const;
    QLineEdit *Edit_Texto() const { return qobject_cast<QLineEdit *>(m_edit.data()); }
    // Focuses the edit; false when there is none or it is disabled.
    bool Enfocar_Edit() const;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Colocar();
    void Actualizar_Habilitado();
    bool Edit_Solo_Lectura() const;

    QPointer<QWidget> m_edit;
    bool m_colocado = false;
    bool m_escalado = false;
    QString m_titulo;
};
