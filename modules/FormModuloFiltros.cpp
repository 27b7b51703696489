#include "modules/FormModuloFiltros.h"

#include "core/ReporteErrores.h"
#include "data/ConsultaBdPpal.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/ModeloDataset.h"
#include "engine/Sesion.h"
#include "modules/BarrasModulo.h"
#include "widgets/Avisos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace BarrasModulo;

TFormModuloFiltros::TFormModuloFiltros(QWidget *owner, TFormModuloDatos *datos, TFuncion funcion, Dataset *qry)
    : tFormMdi(owner, funcion, 0, false), datos_(datos), qry_(qry)
{
    timerFiltro_ = new QTimer(this);
    timerFiltro_->setObjectName(QStringLiteral("TimerFiltro"));
    timerFiltro_->setSingleShot(true);
    timerFiltro_->setInterval(500);
    connect(timerFiltro_, &QTimer::timeout, this, [this] {
        Aplicar_Filtros();
        edFiltroCampo_->setFocus();
    });
}

TFormModuloFiltros::~TFormModuloFiltros() = default;

QToolBar *TFormModuloFiltros::Crear_Barra_Filtros()
{
    addToolBarBreak();
    auto *barra = addToolBar(QStringLiteral("Filtros"));
    barra->setObjectName(QStringLiteral("dxBarFiltros"));
    return barra;
}

void TFormModuloFiltros::Crear_Accion_Sup_Filtros(QToolBar *barra)
{
    accSupFiltros_ = BarrasModulo::Crear_Accion_Sup_Filtros(this, barra);
    connect(accSupFiltros_, &QAction::triggered, this, &TFormModuloFiltros::Cancelar_Todos_Filtros);
}

QComboBox *TFormModuloFiltros::Crear_Filtro_Lista(QToolBar *barra, const char *nombre, const QString &etiqueta,
                                                  const char *boton)
{
    barra->addWidget(new QLabel(etiqueta, barra));
    QComboBox *combo = qstrcmp(nombre, "cbFiltroAnio") == 0 ? Combo_Anios(barra) : Combo(nombre, barra, 150);
    barra->addWidget(combo);
    auto *cancelar = Boton_Cancelar(boton, barra);
    barra->addWidget(cancelar);
    listas_ << qMakePair(combo, cancelar);
    combo->installEventFilter(this);
    connect(combo, &QComboBox::activated, this, [this] {
        Habilitar_Cancelar();
        Aplicar_Filtros();
    });
    connect(cancelar, &QToolButton::clicked, this, [this, combo] { Cancelar_Filtro(combo); });
    return combo;
}

QComboBox *TFormModuloFiltros::Crear_Filtro_Anio(QToolBar *barra)
{
    return Crear_Filtro_Lista(barra, "cbFiltroAnio", QStringLiteral(" Año "), "BtnSupFiltroAnio");
}

QLineEdit *TFormModuloFiltros::Crear_Filtro_Texto(QToolBar *barra, const QString &etiqueta)
{
    auto *l = new QLabel(etiqueta, barra);
    l->setObjectName(QStringLiteral("LblFiltroCampo"));
    barra->addWidget(l);
    edFiltroCampo_ = new QLineEdit(barra);
    edFiltroCampo_->setObjectName(QStringLiteral("edFiltroCampo"));
    edFiltroCampo_->setMaxLength(50);
    edFiltroCampo_->setMaximumWidth(180);
    barra->addWidget(edFiltroCampo_);
    supCampo_ = Boton_Cancelar("BtnSupFiltroCampo", barra);
    barra->addWidget(supCampo_);
    connect(edFiltroCampo_, &QLineEdit::textChanged, this, [this] {
        Habilitar_Cancelar();
        timerFiltro_->start();
    });
    connect(supCampo_, &QToolButton::clicked, this, [this] { Cancelar_Filtro(edFiltroCampo_); });
    return edFiltroCampo_;
}

void TFormModuloFiltros::Habilitar_Cancelar()
{
    for (const auto &[combo, cancelar] : std::as_const(listas_))
        cancelar->setEnabled(combo->currentIndex() >= 0);
    if (supCampo_)
        supCampo_->setEnabled(!edFiltroCampo_->text().isEmpty());
}

// Backspace or Delete in a filter list cancels that filter.
bool TFormModuloFiltros::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *combo = qobject_cast<QComboBox *>(objeto);
    if (combo && evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if ((tecla == Qt::Key_Backspace || tecla == Qt::Key_Delete) && combo->currentIndex() >= 0) {
            Cancelar_Filtro(combo);
            return true;
        }
    }
    return tFormMdi::eventFilter(objeto, evento);
}

bool TFormModuloFiltros::Abrir_Query()
{
    try {
        Filtro_Datos() = Filtro_Modulo();
        accSupFiltros_->setEnabled(!Filtro_Datos().isEmpty());
        qry_->Cerrar();
        qry_->Poner_Sql(Sql_Query());
        qry_->Abrir();
        return true;
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return false;
    }
}

void TFormModuloFiltros::Conectar_Vista(QAbstractItemView *vista, ModeloDataset *modelo)
{
    vista_ = vista;
    modelo_ = modelo;
    vista->setModel(modelo);
    connect(vista->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &actual) {
        if (actual.isValid() && qry_->Activo() && actual.row() != qry_->Fila_Vista())
            qry_->Mover_A(actual.row());
    });
    // A filtered count may take a while: it arrives when ready.
    connect(qry_, &Dataset::Num_Registros_Listo, this, &TFormModuloFiltros::Mostrar_Num_Registros);
}

void TFormModuloFiltros::Aplicar_Filtros()
{
    if (!datos_)
        return;
    const QString filtro = Filtro_Modulo();
    accSupFiltros_->setEnabled(!filtro.isEmpty());
    if (filtro != Filtro_Datos()) {
        Filtro_Datos() = filtro;
        Construir_Query();
    }
    if (vista_ && !edFiltroCampo_->hasFocus())
        vista_->setFocus();
}

void TFormModuloFiltros::Construir_Query()
{
    try {
        TConsultaBdPpal::Construir_Query(*qry_, Sql_Query());
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    Tras_Cambio_Datos();
}

void TFormModuloFiltros::Poner_Orden(const QString &orden)
{
    orden_ = orden;
    Construir_Query();
}

void TFormModuloFiltros::Cancelar_Filtro(QWidget *control)
{
    if (!datos_)
        return;
    if (!aplicando_ && !Permitir_Cancelar_Filtros(false, int(datos_->SesionBds().Num_Filas_Tabla(Tabla()))))
        return;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(-1);
    else
        edFiltroCampo_->clear();
    timerFiltro_->stop();
    Habilitar_Cancelar();
    if (!aplicando_)
        Aplicar_Filtros();
}

// One question, one rebuild.
void TFormModuloFiltros::Cancelar_Todos_Filtros()
{
    if (!datos_ || !Permitir_Cancelar_Filtros(true, int(datos_->SesionBds().Num_Filas_Tabla(Tabla()))))
        return;
    aplicando_ = true;
    for (const auto &lista : std::as_const(listas_))
        Cancelar_Filtro(lista.first);
    if (edFiltroCampo_)
        Cancelar_Filtro(edFiltroCampo_);
    aplicando_ = false;
    Aplicar_Filtros();
}

void TFormModuloFiltros::Tras_Cambio_Datos()
{
    if (!qry_)
        return;
    Mostrar_Fila_Actual();
    if (qry_->Activo())
        qry_->Contar_En_Segundo_Plano();
    Actualizar_Acciones(-1);
}

void TFormModuloFiltros::Mostrar_Fila_Actual()
{
    if (!modelo_ || !qry_->Activo() || qry_->Vacio())
        return;
    const int fila = qry_->Fila_Vista();
    while (fila >= modelo_->rowCount() && modelo_->canFetchMore({}))
        modelo_->fetchMore({});
    if (fila < 0 || fila >= modelo_->rowCount())
        return;
    // A hidden column (the key) cannot be scrolled to: a table marks the row
    // on the current column when shown, else on the first one on screen.
    const auto *lista = qobject_cast<const QListView *>(vista_);
    int columna = lista ? lista->modelColumn() : vista_->currentIndex().column();
    if (const auto *tabla = qobject_cast<const QTableView *>(vista_); tabla && (columna < 0 || tabla->isColumnHidden(columna)))
        columna = tabla->horizontalHeader()->logicalIndex(0);
    const QModelIndex i = modelo_->index(fila, qMax(0, columna));
    vista_->setCurrentIndex(i);
    vista_->scrollTo(i);
}

bool TFormModuloFiltros::Dataset_Abierto() const
{
    return qry_ && qry_->Activo();
}

int TFormModuloFiltros::Registros_Dataset() const
{
    return Dataset_Abierto() ? qry_->Num_Registros() : 0;
}

QString TFormModuloFiltros::Etiqueta_Campo_Nombre() const
{
    const Campo *campo = qry_ ? qry_->Buscar_Campo(QStringLiteral("sNombre")) : nullptr;
    return campo ? campo->Etiqueta() : QStringLiteral("Nombre");
}

void TFormModuloFiltros::Refrescar_Manteniendo_Posicion()
{
    if (Dataset_Abierto()) {
        qry_->Refrescar();
        Tras_Cambio_Datos();
    }
}

// Enter and Delete act on the view, not on a filter being typed.
bool TFormModuloFiltros::Vista_Con_Foco() const
{
    const QWidget *foco = QApplication::focusWidget();
    return !foco || !vista_ || foco == vista_ || vista_->isAncestorOf(foco) || !isAncestorOf(foco);
}
