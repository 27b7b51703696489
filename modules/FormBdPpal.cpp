/*
 * The diary window: a filtered grid of entries over the data module's QryPpal, with member, event,
 * year and text filters and an information panel. Filters() reads the four filter controls and
 * feeds both the filter clause and the module SQL built by TConsultaBdPpal. Nothing opens until
 * Al_Mostrar, which fills the filter lists, restores saved parameters, opens the query, refreshes
 * the panel on each scroll and posts cmdInicioDiferido. Atender_Comando later handles that command
 * by moving to the newest entry. Spreadsheet and document commands are answered here before the
 * base class. The entry editor is built at first use and dropped on close.
 */
#include "modules/FormBdPpal.h"

#include "core/FicheroOpciones.h"
#include "data/ModuloDatos.h"
#include "data/ReglasEditarBdPpal.h"
#include "engine/Dataset.h"
#include "formats/image/ImagenRegistro.h"
#include "grids/EstadoVista.h"
#include "modules/BarrasModulo.h"
#include "modules/FormEditarBdPpal.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "services/ServicioHojaCalc.h"
#include "services/ServicioDocumento.h"
#include "services/ServicioImagen.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace {

// Columns of the grid in order; the hidden ones come back through the grid menu.
const TColumnaModulo kColumnas[] = {
    {"Fecha", 100, "Date"},                       {"sTranscurrido", 100, "Elapsed"},
    {"sMiembro", 120, "Member"},                  {"sNombre", 250, "Description"},
    {"sGrupo", 150, "Event"},                     {"sContacto", 120, "Contact"},
    {"mVinculo", 150, "Link", false},             {"Entero", 100, "Integer", false},
    {"Real", 100, "Real", false},                 {"Moneda", 90, "Amount"},
    {"mNotas", 150, "Notes", false},              {"FechaModif", 100, "Updated", false},
    {"sModificadoPor", 100, "Updated by", false}, {"FechaCreacion", 100, "Created", false},
    {"sCreadoPor", 100, "Created by", false},
};

// The Registro options supply the picture size limit, the saved window parameters and the
// info-panel page switch.
TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

}  // namespace

using namespace BarrasModulo;

TFormBdPpal::TFormBdPpal(QWidget *owner, TFormModuloDatos *datos)
    : TFormModuloFiltros(owner, datos, TFuncion::Diario, datos ? datos->QryPpal : nullptr)
{
    setObjectName(QStringLiteral("FormBdPpal"));
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("AccBdPpal")));
    Poner_Contexto_Ayuda(33010);
    Crear_Barras_Registros();
    QToolBar *filtros = Crear_Barra_Filtros();
    luMiembro_ = Crear_Filtro_Lista(filtros, "luMiembro", "LblMiembro", QStringLiteral("Miembro "), "BtnSupFiltroMiembro", 160);
    luGrupo_ = Crear_Filtro_Lista(filtros, "luGrupo", "LblGrupo", QStringLiteral(" Evento "), "BtnSupFiltroGrupo", 140);
    cbFiltroAnio_ = Crear_Filtro_Anio(filtros);
    Crear_Filtro_Texto(filtros, QString());
    Crear_Menu_Imagen();
    if (TFormComun *comun = TFormComun::Instancia()) {
        // The spreadsheet view in the panel opens the shared spreadsheet menu at the click point,
        // mapped from its viewport.
        auto *hoja = panel_->findChild<QAbstractItemView *>(QStringLiteral("HojaCalc"));
        hoja->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(hoja, &QWidget::customContextMenuRequested, this,
                [hoja, comun](const QPoint &p) { comun->MenuHojaCalc()->popup(hoja->viewport()->mapToGlobal(p)); });
    }
}

TFormBdPpal::~TFormBdPpal() = default;

// The picture page and the picture of the full page offer the shared picture menu.
void TFormBdPpal::Crear_Menu_Imagen()
{
    TFormComun *comun = TFormComun::Instancia();
    if (!comun)
        return;
    for (auto *imagen : panel_->findChildren<QLabel *>()) {
        // Only the labels named Imagen and ImgMiniatura get the picture menu.
        if (imagen->objectName() != QLatin1String("Imagen") && imagen->objectName() != QLatin1String("ImgMiniatura"))
            continue;
        imagen->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(imagen, &QWidget::customContextMenuRequested, this,
                [comun, imagen](const QPoint &p) { comun->MenuImagen()->popup(imagen->mapToGlobal(p)); });
    }
}

TImagenModulo TFormBdPpal::Imagen_Modulo() const
{
    // Without data or a query, an empty description is returned.
    if (!datos_ || !qry_)
        return {};
    TImagenModulo m;
    m.datos = qry_;
    m.campoTitulo = QStringLiteral("sNombre");
    m.plural = NombreFuncionPlural(int(Funcion()));
    m.limite = TImagenRegistro::Limite(Opc(), TImagenRegistro::TModulo::Diario);
    // The lambda captures the pointers by value and reads the current entry's Id only when it
    // saves, so it writes to whichever entry is current at that time.
    m.grabar = [datos = datos_, qry = qry_](const QByteArray &jpeg) {
        const qint64 id = qry->Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
        TReglasEditarBdPpal(*datos).Preparar_Gemelo(TReglasEditarBdPpal::mEditar);
        // An empty jpeg is passed as a null value, which removes the picture. A failed write
        // returns false before the change is marked.
        if (!TServicioImagen::Grabar_Campo(*datos->QryPpalVivo, id, QStringLiteral("Imagen"),
                                           jpeg.isEmpty() ? QVariant() : QVariant(jpeg)))
            return false;
        datos->Marcar_Cambio_Red(int(TFuncion::Diario));
        return true;
    };
    return m;
}

TFiltrosModulo TFormBdPpal::Filtros() const
{
    TFiltrosModulo f;
    // -1 means no member or event is chosen, and a year of 0 means no year.
    f.miembro = Clave_Combo(luMiembro_);
    f.grupo = Clave_Combo(luGrupo_);
    f.anio = Anio_Combo(cbFiltroAnio_);
    f.texto = edFiltroCampo_->text();
    return f;
}

QString TFormBdPpal::Filtro_Modulo() const
{
    return TConsultaBdPpal::Filtro_Modulo(Filtros());
}

// The diary's rows that the module filters leave, unordered.
QString TFormBdPpal::Sql_Modulo() const
{
    return TConsultaBdPpal::Sql(NombreTablaFuncion(TFuncion::Diario), {}, Filtros(), {}, false);
}

TBytes<TParamVentanaModulo::Tamano> &TFormBdPpal::Region_Parametros() const
{
    return Opc().ParamDiario;
}

void TFormBdPpal::Crear_Vista()
{
    Crear_Vista_Tabla(QStringLiteral("Diary"), QStringLiteral("Fecha"), kColumnas,
                      [](TEstadoVista &e) {
                          // Adds a sum of the Moneda column to the grid's summary.
                          e.sumarios << TSumario{QStringLiteral("Moneda"), TipoSumario::Suma, {}};
                          e.opciones.puntosSuspensivos = true;
                      });
}

void TFormBdPpal::Al_Mostrar()
{
    // Runs only once: once the model exists a later show does nothing, and without a query nothing
    // opens.
    if (modelo_ || !qry_)
        return;
    // A failure while filling the lists or restoring parameters is shown to the user, and the
    // query is left unopened.
    try {
        Refrescar_Listas();
        Restaurar_Parametros();
    } catch (const std::exception &e) {
        Avisar(QStringLiteral("Error"), QString::fromUtf8(e.what()), 0);
        return;
    }
    if (!Abrir_Query())
        return;
    // The entry editor is built at its first use.
    editorPermitido_ = true;
    panel_->cambiarPagina = Opc().CambiarVentanaInfo;
    // Each move to another entry refreshes the panel. The value passed is 0 for an empty query and
    // 1 otherwise.
    qry_->AfterScroll = [this](Dataset &ds) {
        panel_->Refrescar();
        // The spreadsheet commands follow the entry's workbook.
        Actualizar_Acciones(ds.Vacio() ? 0 : 1);
    };
    Tras_Cambio_Datos();
    // Moving to the newest entry is left to the posted cmdInicioDiferido, handled in
    // Atender_Comando.
    Publicar_Comando(this, cmdInicioDiferido);
}

void TFormBdPpal::Refrescar_Listas()
{
    Llenar_Combo(luMiembro_, datos_->SesionBds(), QStringLiteral("select Id, sNombre from BdMiembros order by sNombre"));
    Llenar_Combo(luGrupo_, datos_->SesionBds(),
                 QStringLiteral("select Id, sNombre from BdGrupos where pFuncion = 14 order by sNombre"));
}

void TFormBdPpal::Al_Cerrar()
{
    // The base class closes first. The editor is then destroyed and not rebuilt until the next
    // show allows it.
    TFormModuloFiltros::Al_Cerrar();
    editor_.reset();
    editorPermitido_ = false;
}

QString TFormBdPpal::Etiqueta_Campo_Nombre() const
{
    // The label is fixed before a query exists.
    return qry_ ? TFormModuloFiltros::Etiqueta_Campo_Nombre() : QStringLiteral("Descripción");
}

bool TFormBdPpal::Atiende(int comando, qint64 p1) const
{
    // Viewing, deleting and printing need a workbook; editing adds one.
    const bool hoja = comando == cmdHojaCalc && datos_
                      && (p1 == TServicioHojaCalc::pEditar || panel_->Marcada(TPanelInfoBdPpal::tsHojaCalc));
    // Accepted only with data and for document steps from Ver to Imprimir.
    const bool documento = comando == cmdDocRtf && p1 >= TServicioDocumento::Ver && p1 <= TServicioDocumento::Imprimir && datos_;
    return hoja || documento || TFormModuloFiltros::Atiende(comando, p1);
}

// Adding presets the member of the member filter.
void TFormBdPpal::Abrir_Editor_Registro(int modo, bool copia)
{
    // Only a fresh add, not a copy, presets the member. Otherwise the member is -1, and it is also
    // -1 when the filter has no member chosen.
    const qint64 miembro = modo == TReglasEditarBdPpal::mAnadir && !copia ? Clave_Combo(luMiembro_) : -1;
    // The editor is made once and reused for every later entry.
    if (!editor_)
        editor_ = std::make_unique<TFormEditarBdPpal>(this, *datos_);
    editor_->Abrir(modo, copia, miembro);
    // An event or contact the editor added or edited reaches the filter lists.
    if (editor_->Listas_Cambiadas())
        Refrescar_Manteniendo_Posicion();
}

void TFormBdPpal::Atender_Comando(int comando, qint64 p1, qint64 p2)
{
    if (comando == cmdInicioDiferido && qry_) {
        // The newest entry is current when the grid runs up in date.
        for (const char *orden : {"Fecha ASC", "FechaModif ASC", "FechaCreacion ASC"})
            if (Orden().contains(QLatin1String(orden)) && qry_->Activo()) {
                qry_->Ultimo();
                Mostrar_Fila_Actual();
                break;
            }
        return;
    }
    if (comando == cmdHojaCalc) {
        // Runs only when this window accepts the step and the query is open.
        if (Atiende(comando, p1) && qry_->Activo())
            TServicioHojaCalc::Ejecutar(int(p1), *qry_, *datos_);
        return;
    }
    if (comando == cmdDocRtf) {
        Documento(int(p1));
        return;
    }
    TFormModuloFiltros::Atender_Comando(comando, p1, p2);
}

void TFormBdPpal::Documento(int paso)
{
    // Documento checks again because it can be reached without going through Atiende.
    if (!Atiende(cmdDocRtf, paso) || !Dataset_Abierto())
        return;
    const TRegistroDocumento registro{qry_, datos_->QryPpalVivo, NombreFuncionPlural(int(TFuncion::Diario)), this};
    if (TServicioDocumento::Ejecutar(paso, registro))
        datos_->Marcar_Cambio_Red(int(TFuncion::Diario));
    Actualizar_Acciones(-1);
}
