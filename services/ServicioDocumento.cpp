/*
 * The constructor builds the four shared document actions and their menu, and it installs the view
 * preparation as tFormMdi's hook; the destructor removes that hook. A module answering cmdDocRtf
 * calls the static Ejecutar on its record. Edit and delete go through Cambiar_Registro, which uses
 * TDestinoEdicion to pick the dataset it writes; view and print only read. On prepared views, the
 * event filter turns a double-click into the view or edit action, and a link click into scrolling
 * or opening.
 */
#include "services/ServicioDocumento.h"

#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "documents/FormEditarDocRtf.h"
#include "documents/FuenteDocRtfDataset.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "formats/rtf/LectorRtf.h"
#include "services/FormComun.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <functional>

namespace {

const QString kCampo = QStringLiteral("mDocRtf");
// These follow the TPaso order shifted by one: index 0 is Ver and index 3 is Imprimir.
const char *const kAcciones[] = {"AccVerDocRtf", "AccEditarDocRtf", "AccEliminarDocRtf", "AccImprimirDocRtf"};

// The record to write: the live twin opened on the record's key when the
// dataset is a browsing query, else the dataset itself. The twin is closed
// (and an edit left pending cancelled) when this goes.
class TDestinoEdicion {
public:
    explicit TDestinoEdicion(const TRegistroDocumento &r)
    {
        Dataset &ds = *r.dataset;
        // The dataset itself is the target when there is no twin, when it is not a query, or when
        // it is not browsing.
        if (!r.gemelo || !ds.Es_Consulta() || ds.Estado() != EstadoDataset::Navegacion) {
            destino_ = &ds;
            return;
        }
        // Precondition: the browsed query has an "Id" field.
        const qint64 id = ds.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
        gemelo_ = r.gemelo;
        // The twin is closed first, so the new SQL and filter take effect when it reopens.
        gemelo_->Cerrar();
        gemelo_->Poner_Sql(QStringLiteral("select * from ") + ds.Tabla());
        gemelo_->Poner_Filtro(QStringLiteral("Id = ?"), {id});
        gemelo_->Poner_Filtrado(true);
        gemelo_->Poner_Vivo(true);
        gemelo_->Abrir();
        // When the record is gone from the table, destino_ stays null and Cambiar_Registro reports
        // it deleted.
        if (gemelo_->Localizar(QStringLiteral("Id"), id))
            destino_ = gemelo_;
    }
    ~TDestinoEdicion()
    {
        if (!gemelo_)
            return;
        // Any edit not posted is dropped, and then the filter is cleared so the twin is left
        // unfiltered.
        gemelo_->Cancelar();
        gemelo_->Cerrar();
        gemelo_->Poner_Filtro({});
        gemelo_->Poner_Filtrado(false);
    }
    TDestinoEdicion(const TDestinoEdicion &) = delete;
    TDestinoEdicion &operator=(const TDestinoEdicion &) = delete;

    Dataset *Destino() const { return destino_; }

private:
    Dataset *gemelo_ = nullptr;
    Dataset *destino_ = nullptr;
};

bool Hay_Documento(const Dataset &ds)
{
    const Campo *c = ds.Buscar_Campo(kCampo);
    // A null field and an empty text both count as no document.
    return c && !c->Es_Nulo() && !c->Texto().isEmpty();
}

// Edits the record through `cambiar`, which fills the record and answers
// whether to post; a step that fails or is refused leaves the record as it was.
bool Cambiar_Registro(const TRegistroDocumento &r, const std::function<bool(Dataset &)> &cambiar)
{
    TDestinoEdicion destino(r);
    Dataset *ds = destino.Destino();
    if (!ds) {
        Avisar(QString(), QStringLiteral("The record you are trying to access has been deleted"), 2);
        return false;
    }
    // A dataset already editing or inserting is left in that state: the change is applied but
    // neither posted nor cancelled here, and the result is false.
    const bool empezada = ds->Estado() == EstadoDataset::Navegacion;
    if (empezada && !ds->Editar())
        return false;
    try {
        if (cambiar(*ds) && empezada && ds->Grabar()) {
            // AfterScroll runs on the module's own dataset, so its handlers see the changed record
            // even when the write went through the twin.
            if (r.dataset->AfterScroll && r.dataset->Activo())
                r.dataset->AfterScroll(*r.dataset);
            return true;
        }
    } catch (...) {
        // An exception cancels the edit begun here before it is rethrown, so the record is not
        // left half-changed.
        if (empezada)
            ds->Cancelar();
        throw;
    }
    if (empezada)
        ds->Cancelar();
    return false;
}

void Vista_Previa(const TRegistroDocumento &r)
{
    const Campo *doc = r.dataset->Campo_Por_Nombre(kCampo);
    const QByteArray datos = doc->Texto().toUtf8();
    QTextDocument documento;
    TPropiedadesDocRtf props;
    // RTF is detected on the field's UTF-8 bytes; anything else is shown as plain text.
    if (Es_Rtf(datos))
        Leer_Rtf(datos, documento, props);
    else
        documento.setPlainText(doc->Texto());
    const Campo *nombre = r.dataset->Buscar_Campo(QStringLiteral("sNombre"));
    const QString valor = nombre ? nombre->Texto() : QString();
    // The title is the module and the record's sNombre, e.g. "Members: Smith"; without a module
    // only the name is shown, and without the field the name is empty.
    ShowDocRtfPreview(&documento, props, r.ventana, r.modulo.isEmpty() ? valor : QStringLiteral("%1: %2").arg(r.modulo, valor));
}

}  // namespace

TServicioDocumento::TServicioDocumento(TFormComun &comun) : QObject(&comun), comun_(comun)
{
    const char *const titulos[] = {"Ver documento", "Editar documento", "Eliminar documento", "Imprimir documento"};
    menu_ = new QMenu(&comun);
    menu_->setObjectName(QStringLiteral("MenuDocRtf"));
    for (int i = 0; i < 4; ++i) {
        // The command's parameter is the step number 1–4, which reaches Ejecutar as paso.
        QAction *a = comun.Crear_Accion_Comando(kAcciones[i], QLatin1String(titulos[i]), cmdDocRtf, i + 1);
        // The separators go before Eliminar and Imprimir, giving View and Edit, then Delete, then
        // Print.
        if (i == Eliminar - 1 || i == Imprimir - 1)
            menu_->addSeparator();
        menu_->addAction(a);
    }
    // The states follow the record under the menu.
    connect(menu_, &QMenu::aboutToShow, this, [] {
        // This refreshes the active module's action states before the menu opens.
        if (tFormMdi *activo = tFormMdi::Activo())
            activo->Actualizar_Acciones(-1);
    });
    // The hook captures this, so it must be cleared before this object goes, which the destructor
    // does.
    tFormMdi::Preparar_Vista_Rtf() = [this](QWidget *vista) { Preparar_Vista_Rtf(vista); };
}

TServicioDocumento::~TServicioDocumento()
{
    tFormMdi::Preparar_Vista_Rtf() = nullptr;
}

void TServicioDocumento::Preparar_Vista_Rtf(QWidget *vista)
{
    auto *texto = qobject_cast<QTextEdit *>(vista);
    if (!texto)
        return;
    QPalette paleta = texto->palette();
    paleta.setColor(QPalette::Link, QColor(Qt::darkBlue));
    texto->setPalette(paleta);
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    texto->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(texto, &QWidget::customContextMenuRequested, this,
            [this, texto](const QPoint &p) { menu_->popup(texto->viewport()->mapToGlobal(p)); });
    texto->viewport()->installEventFilter(this);
}

bool TServicioDocumento::eventFilter(QObject *objeto, QEvent *evento)
{
    // The filter sits on the viewport, whose parent is the text edit; events for other objects
    // pass straight through.
    auto *texto = objeto->parent() ? qobject_cast<QTextEdit *>(objeto->parent()) : nullptr;
    if (!texto)
        return QObject::eventFilter(objeto, evento);
    // This acts only when the MaximizarMemos option is on. A read-only view triggers view and an
    // editable one triggers edit; the double-click is consumed even when the action is disabled.
    if (evento->type() == QEvent::MouseButtonDblClick && Opciones_Programa().Registro().MaximizarMemos) {
        if (tFormMdi *activo = tFormMdi::Activo())
            activo->Actualizar_Acciones(-1);
        QAction *a = comun_.Accion(QLatin1String(kAcciones[texto->isReadOnly() ? Ver - 1 : Editar - 1]));
        if (a->isEnabled())
            a->trigger();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease) {
        // An anchor starting with "#" scrolls within the document, and any other link is opened by
        // the desktop. The release is not consumed, so selection keeps working.
        const QString destino = texto->anchorAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        if (destino.startsWith(u'#'))
            texto->scrollToAnchor(destino.mid(1));
        else if (!destino.isEmpty())
            QDesktopServices::openUrl(QUrl::fromUserInput(destino));
    }
    return QObject::eventFilter(objeto, evento);
}

bool TServicioDocumento::Ejecutar(int paso, const TRegistroDocumento &r)
{
    // There is nothing to do without a dataset, or when it is closed, empty or lacks the mDocRtf
    // field.
    if (!r.dataset || !r.dataset->Activo() || r.dataset->Vacio() || !r.dataset->Buscar_Campo(kCampo))
        return false;
    // Viewing, deleting and printing need a document.
    if (paso != Editar && !Hay_Documento(*r.dataset))
        return false;
    try {
        switch (paso) {
        case Ver: {
            TFuenteDocRtfDataset fuente(*r.dataset, r.modulo);
            // Viewing never changes the record, so it answers false.
            OpenRecordDocRtf(EditMode::Ver, &fuente, kCampo);
            return false;
        }
        case Editar:
            return Cambiar_Registro(r, [&r](Dataset &ds) {
                TFuenteDocRtfDataset fuente(ds, r.modulo);
                return OpenRecordDocRtf(EditMode::Editar, &fuente, kCampo);
            });
        case Eliminar:
            // A refusal changes nothing.
            if (!Preguntar(QString(), QStringLiteral("Do you want to delete the document text?"), true, 0, 3))
                return false;
            return Cambiar_Registro(r, [](Dataset &ds) {
                ds.Campo_Por_Nombre(kCampo)->Poner_Nulo();
                return true;
            });
        case Imprimir:
            Vista_Previa(r);
            return false;
        default:
            return false;
        }
    } catch (const std::exception &e) {
        // Standard exceptions are reported and answered as no change; any other exception
        // propagates.
        Reportar_Excepcion(e);
        return false;
    }
}
