#pragma once
// TFormBotoneraWpTools: the small tool bar docked under a record editor's
// embedded document control: text formatting, the document's size, opening
// the word processor and deleting the text.

#include "core/EditMode.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolBar;

class TFormBotoneraWpTools : public QWidget
{
    Q_OBJECT

public:
    explicit TFormBotoneraWpTools(QWidget *owner = nullptr);

    // Places the bar in `panel` under `control`. `alCambiar` runs on every
    // change of the text while the control's window is visible; `alEditar`
    // opens the word processor (the host reloads the control afterwards).
    void Enlazar(QWidget *panel, QTextEdit *control, EditMode modo, std::function<void()> alCambiar,
                 std::function<void()> alEditar);
    // Recomputes the size and the buttons; the host calls it after a scroll.
    void Refrescar();
    // The document's size as stored, in bytes; 0 for an empty document.
    qint64 Tamano() const { return tamano_; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool Editable() const;
    bool En_Pagina_Activa() const;
    void Eliminar();
    void Menu_Contextual(const QPoint &pos);

    QTextEdit *control_ = nullptr;
    EditMode modo_ = EditMode::Ver;
    qint64 tamano_ = 0;
    std::function<void()> alCambiar_;
    std::function<void()> alEditar_;
    QToolBar *barra_;
    QPushButton *btnEditar_;
    QPushButton *btnEliminar_;
    QLabel *lblTamano_;
};

// Record editors create the bar on show and attach it once.
void AttachDocRtfToolbar(TFormBotoneraWpTools *barra, QWidget *panel, QTextEdit *control, EditMode modo,
                         std::function<void()> alCambiar, std::function<void()> alEditar);
