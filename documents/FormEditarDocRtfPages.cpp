/*
 * Builds the "Print selected pages" dialog, with radio buttons for the current, listed or all
 * pages, an editable copies box, a sides filter and a mirror check. The owner passes the current
 * page and the page count through Poner_Paginas before showing it. Al_Mostrar puts every control
 * back to its default on each showing. Print accepts only when Paginas_Elegidas yields a list.
 * Opciones then turns that list, filtered by side, into the print options.
 */
#include "documents/FormEditarDocRtfPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFormEditarDocRtfPages::TFormEditarDocRtfPages(QWidget *owner)
    : tFormBase(owner)
{
    setObjectName(QStringLiteral("FormEditarDocRtfPages"));
    setWindowTitle(QStringLiteral("Print selected pages"));
    fIgnorarIdioma = true;
    Dialogo_Centrado(true);
    auto *centro = new QWidget(this);
    auto *caja = new QVBoxLayout(centro);
    rbActual_ = new QRadioButton(QStringLiteral("C&urrent page"), centro);
    rbActual_->setObjectName(QStringLiteral("rbCurrent"));
    rbSeleccion_ = new QRadioButton(QStringLiteral("&Selected pages (like 1, 3, 5, 8-13)"), centro);
    rbSeleccion_->setObjectName(QStringLiteral("rbSelected"));
    edPaginas_ = new QLineEdit(centro);
    edPaginas_->setObjectName(QStringLiteral("edPages"));
    rbTodas_ = new QRadioButton(QStringLiteral("&All pages"), centro);
    rbTodas_->setObjectName(QStringLiteral("rbAll"));
    caja->addWidget(rbActual_);
    caja->addWidget(rbSeleccion_);
    caja->addWidget(edPaginas_);
    caja->addWidget(rbTodas_);

    auto *formulario = new QFormLayout;
    cbCopias_ = new QComboBox(centro);
    cbCopias_->setObjectName(QStringLiteral("cbCopies"));
    cbCopias_->setEditable(true);
    // The list offers 1 to 10, but the box is editable and the validator below lets through up to
    // three digits, an empty text included. Opciones turns an empty text or a 0 into one copy.
    for (int i = 1; i <= 10; ++i)
        cbCopias_->addItem(QString::number(i));
    cbCopias_->lineEdit()->setMaxLength(3);
    cbCopias_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), cbCopias_));
    formulario->addRow(QStringLiteral("&Number of copies"), cbCopias_);
    cbCaras_ = new QComboBox(centro);
    cbCaras_->setObjectName(QStringLiteral("cbSides"));
    cbCaras_->addItems({QStringLiteral("All selected pages"), QStringLiteral("Only even pages"), QStringLiteral("Only odd pages")});
    formulario->addRow(QStringLiteral("Pag&es sides"), cbCaras_);
    caja->addLayout(formulario);
    chbEspejo_ = new QCheckBox(QStringLiteral("&Mirror the margins on even pages for binding"), centro);
    chbEspejo_->setObjectName(QStringLiteral("chbMirror"));
    caja->addWidget(chbEspejo_);

    auto *botones = new QHBoxLayout;
    auto *imprimir = new QPushButton(QStringLiteral("&Print"), centro);
    imprimir->setObjectName(QStringLiteral("BtnPrint"));
    imprimir->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancel"), centro);
    cancelar->setObjectName(QStringLiteral("BtnCancel"));
    botones->addStretch();
    botones->addWidget(imprimir);
    botones->addWidget(cancelar);
    caja->addLayout(botones);
    setCentralWidget(centro);

    // The page list can be typed into only while "Selected pages" is checked. Focus moves there as
    // soon as that choice is made.
    connect(rbSeleccion_, &QRadioButton::toggled, this, [this](bool marcado) {
        edPaginas_->setEnabled(marcado);
        if (marcado)
            edPaginas_->setFocus();
    });
    connect(imprimir, &QPushButton::clicked, this, &TFormEditarDocRtfPages::Imprimir);
    connect(cancelar, &QPushButton::clicked, this, &tFormBase::Cancelar_Modal);
}

// Runs on every showing, so a choice from the last print does not carry over: all pages, one copy,
// both sides and no mirroring.
void TFormEditarDocRtfPages::Al_Mostrar()
{
    cbCaras_->setCurrentIndex(0);
    cbCopias_->setEditText(QStringLiteral("1"));
    rbTodas_->setChecked(true);
    edPaginas_->setEnabled(false);
    rbTodas_->setFocus();
    chbEspejo_->setChecked(false);
}

void TFormEditarDocRtfPages::Poner_Paginas(int actual, int total)
{
    actual_ = actual;
    total_ = total;
}

// Page indexes are 0-based. The current page gives just actual_. A typed list is parsed by
// Lista_Paginas against total_, and its empty optional is what keeps the dialog open. All pages
// with total_ 3 gives 0, 1 and 2.
std::optional<QList<int>> TFormEditarDocRtfPages::Paginas_Elegidas() const
{
    if (rbActual_->isChecked())
        return QList<int>{actual_};
    if (rbSeleccion_->isChecked())
        return Lista_Paginas(edPaginas_->text(), total_);
    QList<int> todas;
    for (int i = 0; i < total_; ++i)
        todas << i;
    return todas;
}

void TFormEditarDocRtfPages::Imprimir()
{
    // A list that names no page keeps the dialog open.
    if (!Paginas_Elegidas())
        return;
    Aceptar_Modal();
}

TOpcionesImpresion TFormEditarDocRtfPages::Opciones() const
{
    TOpcionesImpresion o;
    const int caras = cbCaras_->currentIndex();
    // The list is engaged even before filtering, so a sides filter that drops every page yields an
    // empty list rather than no list.
    o.paginas.emplace();
    for (int p : Paginas_Elegidas().value_or(QList<int>()))
        // Page numbers on paper count from 1: even pages are the odd indexes.
        if (caras == 0 || (caras == 1) == (p % 2 == 1))
            o.paginas->append(p);
    // An empty copies text parses as 0 and is raised to one copy.
    o.copias = qMax(1, cbCopias_->currentText().toInt());
    o.espejo = chbEspejo_->isChecked();
    return o;
}
