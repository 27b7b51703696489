/*
 * Runs a text search over a dataset from a modal dialog that is reused from one search to the
 * next. Buscar stores the dataset, rebuilds the field list only when the dataset differs from the
 * last one, and shows the window. Al_Mostrar then either focuses the text box or, for a repeat,
 * clicks Aceptar from the event loop. Aceptar gathers the options and hands them, with a progress
 * callback, to the BusquedaTexto member; it warns when nothing was found, then closes the window.
 * While a search runs, ocupado_ locks the controls, and Cancel or closing the window only set
 * cancelado_, which the progress callback reports by returning false.
 */
#include "grids/TFormBuscarTexto.h"

#include "core/Textos.h"
#include "grids/BotonesDialogo.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"
#include "widgets/Idioma.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Events are let through every so many records while a search walks.
constexpr int kPasoEventos = 64;

// The label is parented to its companion's parent and made its buddy, so the label's mnemonic
// moves focus to the companion.
QLabel *Etiqueta(const char *nombre, const char *texto, QWidget *companero)
{
    auto *l = new QLabel(QString::fromUtf8(texto), companero->parentWidget());
    l->setObjectName(QLatin1String(nombre));
    l->setBuddy(companero);
    return l;
}

}  // namespace

TFormBuscarTexto::TFormBuscarTexto(QWidget *owner) : tFormBase(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("FormBuscarTexto"));
    Marcar_Dato(this); // the title names the module searched
    Poner_Contexto_Ayuda(2470);
    Dialogo_Centrado(true);
    Crear_Controles();
}

void TFormBuscarTexto::Crear_Controles()
{
    auto *centro = new QWidget(this);
    auto *vertical = new QVBoxLayout(centro);
    panel_ = new QWidget(centro);
    panel_->setObjectName(QStringLiteral("PanelBusqueda"));
    auto *formulario = new QFormLayout(panel_);
    cbTextoBuscado_ = new QComboBox(panel_);
    cbTextoBuscado_->setObjectName(QStringLiteral("cbTextoBuscado"));
    cbTextoBuscado_->setEditable(true);
    // Typed texts are not added to the list as they are entered; Aceptar adds each searched text
    // once.
    cbTextoBuscado_->setInsertPolicy(QComboBox::NoInsert);
    formulario->addRow(Etiqueta("lblTextoBuscado", "&Texto:", cbTextoBuscado_), cbTextoBuscado_);
    cbCampoBusqueda_ = new QComboBox(panel_);
    cbCampoBusqueda_->setObjectName(QStringLiteral("cbCampoBusqueda"));
    formulario->addRow(Etiqueta("lblCampoBusqueda", "&Campo:", cbCampoBusqueda_), cbCampoBusqueda_);
    lblTipoCampo_ = new QLabel(panel_);
    lblTipoCampo_->setObjectName(QStringLiteral("lblTipoCampo"));
    Marcar_Dato(lblTipoCampo_);
    formulario->addRow(Etiqueta("lblTituloTipo", "Tipo de campo", lblTipoCampo_), lblTipoCampo_);
    chbTextoExacto_ = new QCheckBox(QStringLiteral("&Buscar la coincidencia exacta del texto"), panel_);
    chbTextoExacto_->setObjectName(QStringLiteral("chbTextoExacto"));
    chbCaseSensitive_ = new QCheckBox(QStringLiteral("&Tener en cuenta mayúsculas y minúsculas"), panel_);
    chbCaseSensitive_->setObjectName(QStringLiteral("chbCaseSensitive"));
    chbBuscarDesdeInicio_ = new QCheckBox(QStringLiteral("C&omenzar la búsqueda desde el primer registro"), panel_);
    chbBuscarDesdeInicio_->setObjectName(QStringLiteral("chbBuscarDesdeInicio"));
    // By default a search starts from the first record.
    chbBuscarDesdeInicio_->setChecked(true);
    for (QCheckBox *c : {chbTextoExacto_, chbCaseSensitive_, chbBuscarDesdeInicio_})
        formulario->addRow(c);
    vertical->addWidget(panel_);
    progreso_ = new QProgressBar(centro);
    progreso_->setObjectName(QStringLiteral("ProgressBar"));
    vertical->addWidget(progreso_);
    auto *botones = new QHBoxLayout;
    const TBotonesDialogo b = Crear_Botones_Dialogo(centro, botones);
    btnAceptar_ = b.aceptar;
    btnCancelar_ = b.cancelar;
    vertical->addLayout(botones);
    setCentralWidget(centro);

    connect(btnAceptar_, &QPushButton::clicked, this, &TFormBuscarTexto::Aceptar);
    connect(btnCancelar_, &QPushButton::clicked, this, &TFormBuscarTexto::Cancelar);
    connect(cbTextoBuscado_, &QComboBox::editTextChanged, this, &TFormBuscarTexto::Texto_Cambiado);
    connect(cbCampoBusqueda_, &QComboBox::currentIndexChanged, this, &TFormBuscarTexto::Campo_Cambiado);
}

void TFormBuscarTexto::Buscar(Dataset *dataset, bool repetir, const QString &titulo)
{
    dataset_ = dataset;
    repetir_ = repetir;
    cancelado_ = false;
    resultado_ = ResultadoBusqueda::NoEncontrado;
    // The field list is rebuilt only for a different dataset, so searching the same dataset again
    // keeps the chosen field.
    if (dataset != ultimo_) {
        ultimo_ = dataset;
        Preparar_Campos();
    }
    setWindowTitle(QStringLiteral("Searching ") + Minusculas(titulo));
    Mostrar_Modal();
}

void TFormBuscarTexto::Preparar_Campos()
{
    // Blocking signals stops the clear and refill from calling Campo_Cambiado for each index; the
    // type label is cleared directly at the end instead.
    const QSignalBlocker bloqueo(cbCampoBusqueda_);
    cbCampoBusqueda_->clear();
    nombresCampos_ = BusquedaTexto::Campos_Buscables(*dataset_);
    // Entry 0 is "all fields", so combo index i names nombresCampos_[i - 1].
    cbCampoBusqueda_->addItem(QStringLiteral("In all fields"));
    for (const QString &nombre : std::as_const(nombresCampos_))
        cbCampoBusqueda_->addItem(dataset_->Campo_Por_Nombre(nombre)->Etiqueta());
    cbCampoBusqueda_->setCurrentIndex(0);
    lblTipoCampo_->clear();
}

QString TFormBuscarTexto::Texto_Buscado() const
{
    return cbTextoBuscado_->currentText();
}

void TFormBuscarTexto::Al_Mostrar()
{
    btnAceptar_->setEnabled(!Texto_Buscado().isEmpty());
    progreso_->reset();
    const char *accion = repetir_ ? "AccRepBuscar" : "AccBuscar";
    if (QAction *a = tFormMdi::Acciones_Compartidas().value(QLatin1String(accion)))
        setWindowIcon(a->icon());
    if (repetir_)
        QTimer::singleShot(0, btnAceptar_, &QPushButton::click);
    else
        cbTextoBuscado_->setFocus();
}

void TFormBuscarTexto::Texto_Cambiado()
{
    // While a search runs, Aceptar stays disabled whatever the text is.
    if (!ocupado_)
        btnAceptar_->setEnabled(!Texto_Buscado().isEmpty());
}

void TFormBuscarTexto::Campo_Cambiado(int indice)
{
    // Index 0 (all fields), -1 (empty list) and any index past the names show no field type.
    if (indice <= 0 || !dataset_ || indice > nombresCampos_.size()) {
        lblTipoCampo_->clear();
        return;
    }
    lblTipoCampo_->setText(BusquedaTexto::Nombre_Tipo(dataset_->Campo_Por_Nombre(nombresCampos_[indice - 1])->Tipo()));
}

OpcionesBusqueda TFormBuscarTexto::Opciones() const
{
    OpcionesBusqueda o;
    o.texto = Texto_Buscado();
    const int indice = cbCampoBusqueda_->currentIndex();
    // value() returns an empty name for an index out of range; an empty campo means all fields are
    // searched.
    o.campo = indice > 0 ? nombresCampos_.value(indice - 1) : QString();
    o.exacto = chbTextoExacto_->isChecked();
    o.mayusculas = chbCaseSensitive_->isChecked();
    o.desdeInicio = chbBuscarDesdeInicio_->isChecked();
    o.repetir = repetir_;
    return o;
}

bool TFormBuscarTexto::Avanzar(int posicion, int maximo)
{
    progreso_->setMaximum(maximo);
    progreso_->setValue(posicion);
    // With kPasoEventos at 64, events are processed at positions 0, 64, 128 and so on, so Cancel
    // and the window's close button are still handled during the walk.
    if (posicion % kPasoEventos == 0)
        QApplication::processEvents();
    return !cancelado_;
}

void TFormBuscarTexto::Aceptar()
{
    // ocupado_ turns away a second start that arrives while events are processed inside a running
    // search.
    if (!dataset_ || Texto_Buscado().isEmpty() || ocupado_)
        return;
    const OpcionesBusqueda opciones = Opciones();
    // The text is added to the history only when it is not already there, matching exactly and
    // with case.
    if (cbTextoBuscado_->findText(opciones.texto, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        cbTextoBuscado_->addItem(opciones.texto);
    ocupado_ = true;
    panel_->setEnabled(false);
    btnAceptar_->setEnabled(false);
    {
        // The scope restores the wait cursor before the not-found message is shown.
        TCursorEspera espera;
        resultado_ = busqueda_.Buscar(*dataset_, opciones,
                                      [this](int posicion, int maximo) { return Avanzar(posicion, maximo); });
    }
    if (resultado_ == ResultadoBusqueda::NoEncontrado) {
        // The message names the field by its shown label only when a single field was searched.
        const QString etiqueta = opciones.campo.isEmpty() ? QString() : cbCampoBusqueda_->currentText();
        Avisar(windowTitle(), BusquedaTexto::Mensaje_No_Encontrado(opciones, etiqueta), 1);
    }
    panel_->setEnabled(true);
    btnAceptar_->setEnabled(true);
    ocupado_ = false;
    // The window closes after every search, whether found or not; closeEvent lets it through now
    // that ocupado_ is false.
    close();
}

void TFormBuscarTexto::Cancelar()
{
    cancelado_ = true;
    // During a search this only sets the flag; Aceptar closes the window when the search returns.
    if (!ocupado_)
        close();
}

void TFormBuscarTexto::closeEvent(QCloseEvent *event)
{
    // Closing during a search cancels it; the search closes the window when it stops.
    if (ocupado_) {
        cancelado_ = true;
        event->ignore();
        return;
    }
    tFormBase::closeEvent(event);
}
