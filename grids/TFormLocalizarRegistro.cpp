/*
 * A modal window for locating a record: the user types text, and a list of the module's records
 * narrows to match. The ConsultaLocalizar query opens on the first show and is displayed through a
 * ModeloDataset in a table where only the text field's column is visible. Each keystroke restarts
 * a single-shot timer, and its timeout filters the query again. Mostrar_Cuenta keeps the count
 * label, the Accept button and the current row in step with the row count. Ejecutar resets the
 * key, runs the window, and returns the key of the accepted row or -1.
 */
#include "grids/TFormLocalizarRegistro.h"

#include "core/Textos.h"
#include "grids/BotonesDialogo.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"
#include "widgets/CursorEspera.h"
#include "widgets/Idioma.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormLocalizarRegistro::TFormLocalizarRegistro(Sesion *sesion, const QString &plural,
                                               const ParametrosLocalizar &parametros, const QString &etiqueta,
                                               QWidget *owner)
    : tFormBase(owner, Qt::Dialog), consulta_(sesion, parametros), campoTexto_(parametros.campoTexto),
      etiqueta_(etiqueta)
{
    setObjectName(QStringLiteral("FormLocalizarRegistro"));
    Marcar_Dato(this); // the title names the module
    Poner_Contexto_Ayuda(2475);
    Dialogo_Centrado(true);
    setWindowTitle(QStringLiteral("Locating ") + Minusculas(plural));
    Crear_Controles(etiqueta);
    temporizador_.setSingleShot(true);
    // Because the timer is single-shot and restarted on each keystroke, filtering happens once
    // after the user pauses for the query's delay.
    temporizador_.setInterval(consulta_.Retardo_Ms());
    connect(&temporizador_, &QTimer::timeout, this, &TFormLocalizarRegistro::Filtrar);
}

TFormLocalizarRegistro::~TFormLocalizarRegistro()
{
    // The view lets go of the model before the query goes.
    grid_->setModel(nullptr);
}

void TFormLocalizarRegistro::Crear_Controles(const QString &etiqueta)
{
    auto *centro = new QWidget(this);
    auto *vertical = new QVBoxLayout(centro);
    auto *informacion =
        new QLabel(QStringLiteral("Enter some text that could be found in the field \"%1\" of the record to be located.")
                       .arg(etiqueta),
                   centro);
    informacion->setObjectName(QStringLiteral("lblInformacion"));
    informacion->setWordWrap(true);
    Marcar_Dato(informacion);
    vertical->addWidget(informacion);
    edtTexto_ = new QLineEdit(centro);
    edtTexto_->setObjectName(QStringLiteral("edtTexto"));
    // Lets eventFilter catch the Down key in the text box.
    edtTexto_->installEventFilter(this);
    vertical->addWidget(edtTexto_);
    grid_ = new QTableView(centro);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    vertical->addWidget(grid_);
    lblNumReg_ = new QLabel(centro);
    lblNumReg_->setObjectName(QStringLiteral("lblNumReg"));
    auto *botones = new QHBoxLayout;
    botones->addWidget(lblNumReg_);
    const TBotonesDialogo b = Crear_Botones_Dialogo(centro, botones);
    btnAceptar_ = b.aceptar;
    btnCancelar_ = b.cancelar;
    // Stays disabled until Mostrar_Cuenta finds at least one row.
    btnAceptar_->setEnabled(false);
    vertical->addLayout(botones);
    setCentralWidget(centro);

    connect(edtTexto_, &QLineEdit::textChanged, this, [this] { temporizador_.start(); });
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormLocalizarRegistro::Aceptar);
    // Closing without Aceptar leaves clave_ at -1.
    connect(btnCancelar_, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click accepts only when rows are shown.
        if (btnAceptar_->isEnabled())
            Aceptar();
    });
}

qint64 TFormLocalizarRegistro::Ejecutar()
{
    // Reset before showing, so that a cancel, or a second use, returns -1.
    clave_ = -1;
    Mostrar_Modal();
    return clave_;
}

void TFormLocalizarRegistro::Al_Mostrar()
{
    // modelo_ is created only once, so showing the window again does not reopen the query.
    if (modelo_)
        return;
    TCursorEspera espera(kCursorBaseDatos);
    consulta_.Abrir();
    // campoTexto_ must name a field of the opened query, because the result is used without a
    // check.
    consulta_.Consulta()->Campo_Por_Nombre(campoTexto_)->Poner_Etiqueta(etiqueta_);
    modelo_ = new ModeloDataset(consulta_.Consulta(), this);
    grid_->setModel(modelo_);
    const int texto = Columna_Texto();
    // Every column except the text field's column is hidden.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grid_->setColumnHidden(c, c != texto);
    Mostrar_Cuenta();
    edtTexto_->setFocus();
}

void TFormLocalizarRegistro::Filtrar()
{
    TCursorEspera espera(kCursorBaseDatos);
    consulta_.Filtrar(edtTexto_->text());
    Mostrar_Cuenta();
}

void TFormLocalizarRegistro::Mostrar_Cuenta()
{
    const int n = Registros_Mostrados();
    lblNumReg_->setText(QString::number(n));
    btnAceptar_->setEnabled(n > 0);
    // Puts the first row current when none is, so Accept and the Down key have a starting row.
    if (n > 0 && !grid_->currentIndex().isValid())
        grid_->setCurrentIndex(modelo_->index(0, Columna_Texto()));
}

int TFormLocalizarRegistro::Columna_Texto() const
{
    // -1 until Al_Mostrar has built the model.
    return modelo_ ? modelo_->Columna_Campo(campoTexto_) : -1;
}

int TFormLocalizarRegistro::Registros_Mostrados() const
{
    return consulta_.Num_Registros();
}

void TFormLocalizarRegistro::Aceptar()
{
    // A pending timer means the list still reflects older text, so the filter runs now and the key
    // matches what was typed.
    if (temporizador_.isActive()) {
        temporizador_.stop();
        Filtrar();
    }
    // Row 0 when nothing is current. Accept is enabled only when at least one row exists.
    const int fila = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    clave_ = consulta_.Clave(fila);
    close();
}

bool TFormLocalizarRegistro::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edtTexto_ && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Down) {
        grid_->setFocus();
        // Moves from the text box to the row below the current one, or to row 0 when none is
        // current. At the last row the selection stays put.
        const int fila = grid_->currentIndex().isValid() ? grid_->currentIndex().row() + 1 : 0;
        if (modelo_ && fila < modelo_->rowCount())
            grid_->setCurrentIndex(modelo_->index(fila, Columna_Texto()));
        // The key is consumed, so the line edit never handles it.
        return true;
    }
    return tFormBase::eventFilter(objeto, evento);
}
