/*
 * Shows a dataset's notes field in a large modal window where it can be searched and printed, and
 * edited when the dataset is in edit or insert state. The constructor builds the toolbar and text
 * area once. Al_Mostrar loads the text, title and caret from the calling control or the field.
 * Al_Cerrar writes the text back to the control and the field, but only when it was changed while
 * editable, and carries the caret back. The cargado_ flag keeps the load itself from counting as a
 * change, and the find dialog and the repeat action share the last search text and flags.
 */
#include "documents/TFormVerMemo.h"

#include "core/ConstantesPrograma.h"
#include "documents/FormQRepPreview.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "formats/report/MaquetaInforme.h"
#include "widgets/Avisos.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

TFormVerMemo::TFormVerMemo(QPlainTextEdit *memo, Dataset *dataset, const QString &campoMemo,
                           const QString &campoTitulo, const QString &modulo, QWidget *owner)
    : tFormBase(owner), memo_(memo), dataset_(dataset), campoMemo_(campoMemo), campoTitulo_(campoTitulo),
      modulo_(modulo)
{
    setObjectName(QStringLiteral("FormVerMemo"));
    Poner_Contexto_Ayuda(2494);
    // Sized to 60% of the primary screen's width and 90% of its height, e.g. 1920x1080 gives
    // 1152x972; with no primary screen the default size stays.
    if (const QScreen *pantalla = QGuiApplication::primaryScreen())
        resize(qRound(pantalla->size().width() * 0.6), qRound(pantalla->size().height() * 0.9));
    auto *barra = addToolBar(QStringLiteral("Memo"));
    barra->setObjectName(QStringLiteral("dxBarMemo"));
    edDescripcion_ = new QLineEdit(barra);
    edDescripcion_->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion_->setReadOnly(true);
    barra->addWidget(edDescripcion_);
    // Adds a toolbar action with a themed icon, object name and tooltip; it captures barra by
    // reference, so it is only usable inside this constructor.
    const auto accion = [&](const char *nombre, const QString &texto, const QString &pista, const char *icono) {
        auto *a = barra->addAction(QIcon::fromTheme(QLatin1String(icono)), texto);
        a->setObjectName(QLatin1String(nombre));
        a->setToolTip(pista);
        return a;
    };
    connect(accion("AccBuscar", QStringLiteral("Buscar texto"), QStringLiteral("Buscar una línea con un texto concreto"), "edit-find"),
            &QAction::triggered, this, &TFormVerMemo::Dialogo_Buscar);
    connect(accion("AccRepBuscar", QStringLiteral("Repetir búsqueda"), QStringLiteral("Repetir la última búsqueda"), "go-down-search"),
            &QAction::triggered, this, [this] {
                // Repeat opens the dialog when nothing has been searched yet; otherwise it
                // continues past the current match with the last text and flags.
                if (textoBuscado_.isEmpty())
                    Dialogo_Buscar();
                else
                    Buscar(textoBuscado_, opciones_, true);
            });
    connect(accion("AccImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir el contenido del campo"), "document-print"),
            &QAction::triggered, this, &TFormVerMemo::Imprimir);
    connect(accion("AccCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar la ventana"), "window-close"),
            &QAction::triggered, this, &QWidget::close);
    dbMemo_ = new QPlainTextEdit(this);
    dbMemo_->setObjectName(QStringLiteral("DbMemo"));
    setCentralWidget(dbMemo_);
    connect(dbMemo_, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText during loading also emits textChanged; while cargado_ is false that
        // emission is ignored, so only the user's edits count.
        if (cargado_)
            cambiado_ = true;
    });
}

void TFormVerMemo::AbrirVerMemo(QPlainTextEdit *memo, Dataset *dataset, const QString &campoMemo,
                                const QString &campoTitulo, const QString &modulo)
{
    // The window lives on the stack and runs modally, so it is destroyed when this returns; any
    // write-back has already happened in Al_Cerrar.
    TFormVerMemo ventana(memo, dataset, campoMemo, campoTitulo, modulo);
    ventana.Mostrar_Modal();
}

void TFormVerMemo::Al_Mostrar()
{
    cargado_ = false;
    // The dataset pointer may have become null and either field may be missing; the window still
    // opens, using the field name as the label and an empty description.
    const Campo *memo = dataset_ ? dataset_->Buscar_Campo(campoMemo_) : nullptr;
    const Campo *titulo = dataset_ ? dataset_->Buscar_Campo(campoTitulo_) : nullptr;
    // Only a dataset in Edicion or Insercion state makes the text editable; browsing gives a
    // read-only view.
    editable_ = dataset_ && (dataset_->Estado() == EstadoDataset::Edicion || dataset_->Estado() == EstadoDataset::Insercion);
    const QString modo = editable_ ? QStringLiteral("Edit") : QStringLiteral("View");
    const QString etiqueta = memo ? memo->Etiqueta() : campoMemo_;
    setWindowTitle(modulo_.isEmpty() ? QStringLiteral("%1 field \"%2\"").arg(modo, etiqueta)
                                     : QStringLiteral("%1 field \"%2\" in \"%3\"").arg(modo, etiqueta, modulo_));
    dbMemo_->setReadOnly(!editable_);
    edDescripcion_->setText(titulo ? titulo->Texto() : QString());
    // While editing, the calling control may hold typing not yet in the field.
    dbMemo_->setPlainText(editable_ && memo_ ? memo_->toPlainText() : memo ? memo->Texto() : QString());
    if (memo_) {
        dbMemo_->setFont(memo_->font());
        dbMemo_->setPalette(memo_->palette());
        QTextCursor cursor = dbMemo_->textCursor();
        // The control's caret is clamped to the loaded text's length, which can be shorter in view
        // mode where the text comes from the field: caret 120 over an 80-character text lands at
        // 80.
        cursor.setPosition(std::min(memo_->textCursor().position(), int(dbMemo_->toPlainText().size())));
        dbMemo_->setTextCursor(cursor);
    }
    // Set only after the text is in place, and cambiado_ cleared after it, so a fresh window
    // reports no change.
    cargado_ = true;
    cambiado_ = false;
}

void TFormVerMemo::Al_Cerrar()
{
    // Without the calling control nothing is written back, not even to the field, and there is no
    // caret to restore.
    if (!memo_)
        return;
    // The control is updated first, then the field through Poner; posting the record is left to
    // the caller.
    if (editable_ && cambiado_) {
        memo_->setPlainText(dbMemo_->toPlainText());
        if (Campo *c = dataset_ ? dataset_->Buscar_Campo(campoMemo_) : nullptr)
            c->Poner(dbMemo_->toPlainText());
    }
    QTextCursor cursor = memo_->textCursor();
    // Clamped the same way as on load: caret 200 over a control holding 150 characters lands at
    // 150.
    cursor.setPosition(std::min(dbMemo_->textCursor().position(), int(memo_->toPlainText().size())));
    memo_->setTextCursor(cursor);
}

bool TFormVerMemo::Buscar(const QString &texto, QTextDocument::FindFlags opciones, bool repetir)
{
    // Kept even when nothing is found, so the repeat action searches the same text again.
    textoBuscado_ = texto;
    opciones_ = opciones;
    QTextCursor desde = dbMemo_->textCursor();
    // A repeat starts one character after the current selection's start, skipping the match
    // already selected while still finding an overlapping one: a match at 40 to 45 resumes at 41.
    // A new search starts at 0.
    if (repetir)
        desde.setPosition(desde.selectionStart() + 1);
    else
        desde.setPosition(0);
    // A null cursor means no match from that point on; the search does not wrap back to the start.
    const QTextCursor hallado = dbMemo_->document()->find(texto, desde, opciones);
    if (hallado.isNull()) {
        Avisar(windowTitle(), (repetir ? QStringLiteral("The text \"%1\"\rhas not been found again ")
                                       : QStringLiteral("The text \"%1\"\rhas not been found "))
                                  .arg(texto),
               2);
        return false;
    }
    dbMemo_->setFocus();
    // The found cursor selects the match, and its selection start is where the next repeat
    // resumes.
    dbMemo_->setTextCursor(hallado);
    return true;
}

void TFormVerMemo::Dialogo_Buscar()
{
    QDialog dialogo(this);
    dialogo.setObjectName(QStringLiteral("FindDialog"));
    dialogo.setWindowTitle(QStringLiteral("Find"));
    auto *capas = new QVBoxLayout(&dialogo);
    auto *texto = new QLineEdit(textoBuscado_, &dialogo);
    texto->setObjectName(QStringLiteral("edTexto"));
    auto *palabra = new QCheckBox(QStringLiteral("Whole word"), &dialogo);
    auto *mayusculas = new QCheckBox(QStringLiteral("Match case"), &dialogo);
    // The dialog opens with the last search's text and flags.
    palabra->setChecked(opciones_ & QTextDocument::FindWholeWords);
    mayusculas->setChecked(opciones_ & QTextDocument::FindCaseSensitively);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    for (QWidget *w : std::initializer_list<QWidget *>{texto, palabra, mayusculas, botones})
        capas->addWidget(w);
    connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    // Cancelling or leaving the text empty keeps the previous search unchanged.
    if (dialogo.exec() != QDialog::Accepted || texto->text().isEmpty())
        return;
    QTextDocument::FindFlags opciones;
    if (palabra->isChecked())
        opciones |= QTextDocument::FindWholeWords;
    if (mayusculas->isChecked())
        opciones |= QTextDocument::FindCaseSensitively;
    // A search from the dialog begins at the start of the text.
    Buscar(texto->text(), opciones, false);
}

TInforme TFormVerMemo::Informe() const
{
    // Same label fallback as the window title, without the Edit or View mode.
    const Campo *memo = dataset_ ? dataset_->Buscar_Campo(campoMemo_) : nullptr;
    const QString etiqueta = memo ? memo->Etiqueta() : campoMemo_;
    const QString titulo = modulo_.isEmpty() ? QStringLiteral("Content of field \"%1\"").arg(etiqueta)
                                             : QStringLiteral("Content of field \"%1\" in \"%2\"").arg(etiqueta, modulo_);
    TMaquetaInforme maqueta(titulo);
    maqueta.Poner_Cabecera_Pagina({Nombre_Producto(), {}, {}});
    maqueta.Poner_Pie_Pagina({QStringLiteral("Page [Pagina]"), {}, usuario});
    // The toolbar's description comes first, then the text.
    maqueta.Agregar_Parrafo(edDescripcion_->text());
    // Line by line, as the text has them without wrapping.
    for (const QString &linea : dbMemo_->toPlainText().split(QLatin1Char('\n')))
        maqueta.Agregar_Parrafo(QString(linea).remove(QLatin1Char('\r')));
    return maqueta.Terminar();
}

void TFormVerMemo::Imprimir()
{
    // The report is built from the window's current text, including unsaved edits.
    TFormQRepPreview::ShowReportPreview(Informe(), true, true);
}
