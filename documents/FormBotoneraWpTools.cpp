/*
 * A strip for a rich-text control with formatting buttons, a size label, an edit/view button and a
 * delete button. The constructor only builds the widgets. Enlazar, or AttachDocRtfToolbar, then
 * supplies the panel, the QTextEdit and the edit mode that the other methods work on. Refrescar
 * turns the text into RTF to measure its size and sets the button states. It runs after text
 * changes, edit clicks, deletion and clicks on the size label. The edit mode decides whether the
 * text is read-only, whether the toolbar is enabled and which background the control gets.
 */
#include "documents/FormBotoneraWpTools.h"

#include "formats/rtf/EscritorRtf.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"
#include "widgets/UtilControles.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>

TFormBotoneraWpTools::TFormBotoneraWpTools(QWidget *owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("FormBotoneraWpTools"));
    auto *caja = new QHBoxLayout(this);
    caja->setContentsMargins(2, 2, 2, 2);
    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("WPToolBar"));
    barra_->setIconSize(QSize(16, 16));
    btnEditar_ = new QPushButton(this);
    btnEditar_->setObjectName(QStringLiteral("BtnEditar"));
    btnEliminar_ = new QPushButton(QStringLiteral("Eli&minar"), this);
    btnEliminar_->setObjectName(QStringLiteral("BtnEliminar"));
    btnEliminar_->setToolTip(QStringLiteral("Eliminar el texto del documento"));
    lblTamano_ = new QLabel(this);
    lblTamano_->setObjectName(QStringLiteral("LblTamano"));
    // The filter lets a click on the size label serve as a manual refresh.
    lblTamano_->installEventFilter(this);
    caja->addWidget(barra_);
    caja->addWidget(lblTamano_, 1);
    caja->addWidget(btnEditar_);
    caja->addWidget(btnEliminar_);
    // The size and button states are recomputed after the edit callback returns, so any text it
    // changed is counted.
    connect(btnEditar_, &QPushButton::clicked, this, [this] {
        if (alEditar_)
            alEditar_();
        Refrescar();
    });
    connect(btnEliminar_, &QPushButton::clicked, this, &TFormBotoneraWpTools::Eliminar);
}

void TFormBotoneraWpTools::Enlazar(QWidget *panel, QTextEdit *control, EditMode modo, std::function<void()> alCambiar,
                                   std::function<void()> alEditar)
{
    control_ = control;
    modo_ = modo;
    alCambiar_ = std::move(alCambiar);
    alEditar_ = std::move(alEditar);
    // The strip moves into the panel. It is added to the panel's layout when there is one;
    // otherwise it is only parented and shown.
    setParent(panel);
    if (panel->layout())
        panel->layout()->addWidget(this);
    show();

    // Changes count only while the window is visible, so text loaded before it shows runs neither
    // alCambiar_ nor the RTF size pass.
    connect(control_, &QTextEdit::textChanged, this, [this] {
        if (control_->window()->isVisible()) {
            if (alCambiar_)
                alCambiar_();
            Refrescar();
        }
    });
    // Each action reads control_ when it fires and passes it to its formatting lambda.
    const auto formato = [this](const QString &icono, const QString &texto, std::function<void(QTextEdit *)> hacer) {
        QAction *a = barra_->addAction(QIcon::fromTheme(icono), texto);
        connect(a, &QAction::triggered, this, [this, hacer] { hacer(control_); });
    };
    formato(QStringLiteral("format-text-bold"), QStringLiteral("Bold"),
            [](QTextEdit *t) { t->setFontWeight(t->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold); });
    formato(QStringLiteral("format-text-italic"), QStringLiteral("Italic"), [](QTextEdit *t) { t->setFontItalic(!t->fontItalic()); });
    formato(QStringLiteral("format-text-underline"), QStringLiteral("Underline"),
            [](QTextEdit *t) { t->setFontUnderline(!t->fontUnderline()); });
    formato(QStringLiteral("format-justify-left"), QStringLiteral("Align left"), [](QTextEdit *t) { t->setAlignment(Qt::AlignLeft); });
    formato(QStringLiteral("format-justify-center"), QStringLiteral("Center"), [](QTextEdit *t) { t->setAlignment(Qt::AlignHCenter); });
    formato(QStringLiteral("format-justify-right"), QStringLiteral("Align right"), [](QTextEdit *t) { t->setAlignment(Qt::AlignRight); });
    // Creates a disc list at the cursor; pressing the button again does not remove it.
    formato(QStringLiteral("format-list-unordered"), QStringLiteral("Bullets"),
            [](QTextEdit *t) { t->textCursor().createList(QTextListFormat::ListDisc); });

    // The custom menu below replaces QTextEdit's built-in context menu.
    control_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control_, &QWidget::customContextMenuRequested, this, &TFormBotoneraWpTools::Menu_Contextual);

    const bool editable = Modo_Editable(modo_);
    btnEditar_->setIcon(QIcon::fromTheme(editable ? QStringLiteral("document-edit") : QStringLiteral("document-preview")));
    btnEditar_->setText(editable ? QStringLiteral("&Edit with the wordprocessor") : QStringLiteral("&View with the wordprocessor"));
    barra_->setEnabled(editable);
    control_->setReadOnly(!editable);
    // Editable modes get a white background. The others get status colour 2 for EditMode::Borrar
    // and status colour 0 otherwise.
    Poner_Color_Control(control_, editable ? QColor(Qt::white) : Color_Estado(modo_ == EditMode::Borrar ? 2 : 0));
    Refrescar();
}

void TFormBotoneraWpTools::Refrescar()
{
    if (!control_)
        return;
    {
        TCursorEspera espera;
        // The size is the byte length of the document written as RTF with default properties. An
        // empty document counts as 0 without writing anything, and the wait cursor lasts only for
        // the write.
        tamano_ = control_->document()->isEmpty() ? 0 : Escribir_Rtf(*control_->document(), TPropiedadesDocRtf()).size();
    }
    lblTamano_->setText(QStringLiteral("  Size: %1 bytes").arg(tamano_));
    const bool activa = En_Pagina_Activa();
    // Edit needs the active page and either an editable mode or some text to view. Delete needs
    // the active page, an editable mode and non-empty text.
    btnEditar_->setEnabled(activa && (Editable() || tamano_ > 0));
    btnEliminar_->setEnabled(activa && Editable() && tamano_ > 0);
}

bool TFormBotoneraWpTools::Editable() const
{
    return Modo_Editable(modo_);
}

// Walks up from the control to the first ancestor that is a page of a QTabWidget's stack and
// compares it with the shown page. Only that nearest tab widget is checked, and a control on no
// tab counts as active.
bool TFormBotoneraWpTools::En_Pagina_Activa() const
{
    // A control on a tab sheet counts only while that sheet is shown.
    for (QWidget *w = control_; w && w->parentWidget(); w = w->parentWidget())
        if (auto *pila = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (qobject_cast<QTabWidget *>(pila->parentWidget()))
                return pila->currentWidget() == w;
    return true;
}

void TFormBotoneraWpTools::Eliminar()
{
    // A No answer leaves the text untouched.
    if (!Preguntar(QString(), QStringLiteral("Do you want to delete the document text?"), true, 0, 3))
        return;
    control_->clear();
    // With the text gone, the size becomes 0, which also disables the delete button.
    Refrescar();
}

void TFormBotoneraWpTools::Menu_Contextual(const QPoint &pos)
{
    QMenu menu(control_);
    const bool soloLectura = control_->isReadOnly();
    menu.addAction(QStringLiteral("Copy"), control_, &QTextEdit::copy);
    // Paste, Cut and Edit Hyperlink are disabled for read-only text; Copy, Select All and the page
    // moves stay enabled.
    menu.addAction(QStringLiteral("Paste"), control_, &QTextEdit::paste)->setEnabled(!soloLectura);
    menu.addAction(QStringLiteral("Cut"), control_, &QTextEdit::cut)->setEnabled(!soloLectura);
    menu.addAction(QStringLiteral("Select All"), control_, &QTextEdit::selectAll);
    menu.addAction(QStringLiteral("Edit Hyperlink"), this, [this] {
        QTextCursor c = control_->textCursor();
        bool ok = false;
        const QString destino = QInputDialog::getText(this, QStringLiteral("Edit Hyperlink"), QStringLiteral("Address"),
                                                      QLineEdit::Normal, c.charFormat().anchorHref(), &ok);
        if (!ok)
            return;
        QTextCharFormat f;
        // An empty address turns the anchor flag off with an empty href, which unlinks the text
        // under the cursor's selection.
        f.setAnchor(!destino.isEmpty());
        f.setAnchorHref(destino);
        c.mergeCharFormat(f);
    })->setEnabled(!soloLectura);
    const auto pagina = [this](bool siguiente) {
        // Sends only a key press to the control, so it scrolls exactly as if Page Up or Page Down
        // were pressed.
        QKeyEvent tecla(QEvent::KeyPress, siguiente ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
        QCoreApplication::sendEvent(control_, &tecla);
    };
    menu.addAction(QStringLiteral("Prior Page"), this, [pagina] { pagina(false); });
    menu.addAction(QStringLiteral("Next Page"), this, [pagina] { pagina(true); });
    control_->setFocus();
    // The menu lives on the stack, so exec must block until a choice is made or the menu is
    // dismissed.
    menu.exec(control_->mapToGlobal(pos));
}

bool TFormBotoneraWpTools::eventFilter(QObject *objeto, QEvent *evento)
{
    // The event is still passed on, so the label handles the release as usual.
    if (objeto == lblTamano_ && evento->type() == QEvent::MouseButtonRelease)
        Refrescar();
    return QWidget::eventFilter(objeto, evento);
}

// A free-function form of Enlazar that forwards all arguments unchanged.
void AttachDocRtfToolbar(TFormBotoneraWpTools *barra, QWidget *panel, QTextEdit *control, EditMode modo,
                         std::function<void()> alCambiar, std::function<void()> alEditar)
{
    barra->Enlazar(panel, control, modo, std::move(alCambiar), std::move(alEditar));
}
