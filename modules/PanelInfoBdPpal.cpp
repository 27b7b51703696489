/*
 * Shows the current record of a dataset in a tabbed panel whose tab order must match TPagina,
 * since page numbers index both the tabs and marcas_. Light content (fields, labels, notes) is
 * refreshed directly by Refrescar. Pictures, the RTF document and the spreadsheet are cleared
 * there and filled by Cargar_Diferido after a 250 ms single-shot timer, and only if the record is
 * still the same. Marcar_Paginas flags pages that have content, which drives both the tab icons
 * and the automatic jump away from an empty page. The panel also manages its height in the
 * splitter, and choosing the last page hides it.
 */
#include "modules/PanelInfoBdPpal.h"

#include "core/ReporteErrores.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/rtf/PropiedadesDocRtf.h"
#include "formats/workbook/LectorXls.h"
#include "formats/workbook/LibroCalculo.h"
#include "grids/UtilGrid.h"
#include "grids/VerticalGrid.h"
#include "widgets/Comandos.h"
#include "widgets/tFormMdi.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Floor for the panel height whenever a page other than none is shown; the splitter handler and
// Poner_Alto enforce it.
const int kAltoMinimo = 100;
// Fixed size of the thumbnail label on the info page; larger pictures are scaled into it.
const QSize kMiniatura(174, 250);
const QString kHojaInvalida = QStringLiteral("Invalid or incompatible data has been found in the database spreadsheet.");

// With a null parent, ownership passes when the widget is later put into a layout, scroll area or
// tab.
template <typename T>
T *Parte(const char *nombre, QWidget *padre)
{
    auto *w = new T(padre);
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// A 10×10 transparent pixmap with a filled green circle inset by one pixel, built anew on each
// call, used as the icon of pages with content.
QIcon Marca()
{
    QPixmap p(10, 10);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(QColor(0x00, 0x80, 0x00));
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(1, 1, 8, 8);
    return QIcon(p);
}

}  // namespace

// The third member lists field and label pairs for the info page. The last member is the function
// number used to find attachments in BdBlobs.
TDescripcionPanelInfo TDescripcionPanelInfo::Diario()
{
    return {QStringLiteral("Diary"),
            {"Fecha", "sTranscurrido", "sMiembro", "sNombre", "sGrupo", "sContacto", "sVinculo", "Entero", "Real", "Moneda"},
            {{"Fecha", "Fecha"}, {"sMiembro", "Miembro"}, {"sTranscurrido", "Transcurrido"}, {"sNombre", "Descripción"},
             {"sGrupo", "Evento"}, {"sContacto", "Contacto"}, {"mVinculo", "Vínculo"}, {"Entero", "Entero"},
             {"Real", "Real"}, {"Moneda", "Moneda"}},
            2};
}

// Same shape as the diary description, but with function 1 for the attachment queries.
TDescripcionPanelInfo TDescripcionPanelInfo::Miembros()
{
    return {QStringLiteral("Member"),
            {"sNombre", "Fecha", "sEdad", "sTipo", "sContacto", "sIdentificacion"},
            {{"sNombre", "Nombre"}, {"Fecha", "Fecha"}, {"sEdad", "Transcurrido"}, {"sTipo", "Grupo"},
             {"sIdentificacion", "Identificación"}, {"sContacto", "Contacto"}},
            1};
}

// Tabs are added in TPagina order; inserting a page elsewhere would misalign the enum, marcas_ and
// every Pagina() comparison.
TPanelInfoBdPpal::TPanelInfoBdPpal(QWidget *parent, Dataset *dataset, Sesion *sesion,
                                   const TDescripcionPanelInfo &descripcion)
    : QWidget(parent), dataset_(dataset), sesion_(sesion), descripcion_(descripcion)
{
    setObjectName(QStringLiteral("PanelInfo"));
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    pcInfo_ = Parte<QTabWidget>("pcInfo", this);
    capa->addWidget(pcInfo_);
    // Each page is a sheet of its own holding its content.
    const auto pagina = [this](const char *nombre, QWidget *contenido, const QString &titulo) {
        auto *hoja = new QWidget;
        hoja->setObjectName(QLatin1String(nombre));
        auto *capa = new QVBoxLayout(hoja);
        capa->setContentsMargins(0, 0, 0, 0);
        if (contenido)
            capa->addWidget(contenido);
        pcInfo_->addTab(hoja, titulo);
    };
    pagina("tsTodos", Crear_Todos(), QStringLiteral("Información completa"));
    pagina("tsInfo", Crear_Info(), QStringLiteral("Información"));
    notas_ = Parte<QPlainTextEdit>("mNotas", nullptr);
    notas_->setReadOnly(true);
    pagina("tsNotas", notas_, QStringLiteral("N&otas"));
    docRtf_ = Parte<QTextEdit>("mDocRtf", nullptr);
    docRtf_->setReadOnly(true);
    pagina("tsDocRtf", docRtf_, QStringLiteral("Documento de texto"));
    pagina("tsHojaCalc", Crear_Hoja(), QStringLiteral("Hoja de cálculo"));
    auto *scroll = Parte<QScrollArea>("ScrollImagen", nullptr);
    imagen_ = Parte<QLabel>("Imagen", scroll);
    imagen_->setAlignment(Qt::AlignCenter);
    scroll->setWidget(imagen_);
    scroll->setWidgetResizable(true);
    pagina("tsImagen", scroll, QStringLiteral("Imagen"));
    // An empty page: choosing it hides the whole panel.
    pagina("tsNinguna", nullptr, QStringLiteral("&Ninguna"));

    // Single-shot, so each Refrescar restarts the 250 ms wait instead of stacking loads while the
    // user scrolls.
    timerAfterScroll_ = new QTimer(this);
    timerAfterScroll_->setObjectName(QStringLiteral("TimerAfterScroll"));
    timerAfterScroll_->setSingleShot(true);
    timerAfterScroll_->setInterval(250);
    connect(timerAfterScroll_, &QTimer::timeout, this, &TPanelInfoBdPpal::Cargar_Diferido);
    connect(pcInfo_, &QTabWidget::currentChanged, this, &TPanelInfoBdPpal::Al_Cambiar_Pagina);
}

// Three categories: the description's own title and field list, a fixed miscellaneous group, and
// the picture.
QWidget *TPanelInfoBdPpal::Crear_Todos()
{
    vertical_ = Parte<TVerticalGrid>("cxVerticalGrid", nullptr);
    const struct {
        QString categoria, titulo;
        QStringList campos;
    } categorias[] = {
        {QStringLiteral("Titulo"), descripcion_.titulo, descripcion_.todos},
        {QStringLiteral("Varios"), QStringLiteral("Miscelaneous"), {"mNotas", "FechaModif", "sModificadoPor", "FechaCreacion", "sCreadoPor"}},
        {QStringLiteral("Imagen"), QStringLiteral("Image"), {"Imagen"}},
    };
    for (const auto &c : categorias) {
        vertical_->Agregar_Categoria(c.categoria, c.titulo);
        for (const QString &campo : c.campos)
            vertical_->Agregar_Fila(campo);
    }
    Crear_Botones_Vertical();
    TArgumentosVerticalGrid argumentos;
    // The lambda reads descripcion_ at print time, not when the grid is set up.
    argumentos.tituloInforme = [this] { return descripcion_.titulo; };
    argumentos.camposMarcar = QStringLiteral("sNombre");
    // The grid keeps a pointer to a member, so it relies on the panel that owns it staying alive.
    argumentos.impresora = &impresora_;
    argumentos.titulo = descripcion_.titulo;
    PrepararVerticalGrid(vertical_, this, argumentos);
    return vertical_;
}

// The contact row edits the entry's contact through the module window; the
// link row runs the link.
void TPanelInfoBdPpal::Crear_Botones_Vertical()
{
    // Walks up the parents to the nearest tFormMdi and posts the contact command with argument 2;
    // outside an MDI window the button does nothing.
    vertical_->Poner_Boton(QStringLiteral("sContacto"), QStringLiteral("BtnsContacto"), QIcon::fromTheme(QStringLiteral("contact-new")),
                           QStringLiteral("Edit the associated contact"), [this] {
                               for (QWidget *w = parentWidget(); w; w = w->parentWidget())
                                   if (auto *modulo = qobject_cast<tFormMdi *>(w)) {
                                       Publicar_Comando(modulo, cmdContacto, 2);
                                       return;
                                   }
                           });
    vertical_->Poner_Boton(QStringLiteral("sVinculo"), QStringLiteral("BtnsVinculo"), QIcon::fromTheme(QStringLiteral("system-run")),
                           QStringLiteral("Run the program associated to the link"), [this] {
                               // Blank links are ignored; fromUserInput guesses a URL from typed
                               // text, so a local path becomes a file URL.
                               const Campo *c = dataset_ ? dataset_->Buscar_Campo(QStringLiteral("sVinculo")) : nullptr;
                               if (c && !c->Texto().trimmed().isEmpty())
                                   QDesktopServices::openUrl(QUrl::fromUserInput(c->Texto().trimmed()));
                           });
}

// Left column: the thumbnail and its size. Right: one read-only edit per description pair, plus
// the notes. edits_ keeps the pairs so Refrescar can fill them by field name.
QWidget *TPanelInfoBdPpal::Crear_Info()
{
    auto *pagina = new QWidget;
    auto *fila = new QHBoxLayout(pagina);
    auto *izquierda = new QVBoxLayout;
    miniatura_ = Parte<QLabel>("ImgMiniatura", pagina);
    miniatura_->setFixedSize(kMiniatura);
    miniatura_->setFrameShape(QFrame::Box);
    miniatura_->setAlignment(Qt::AlignCenter);
    tamano_ = Parte<QLabel>("LblTamanoImagen", pagina);
    izquierda->addWidget(miniatura_);
    izquierda->addWidget(tamano_);
    izquierda->addStretch();
    fila->addLayout(izquierda);
    auto *form = new QFormLayout;
    // The labels are named after their fields, so the language table finds them.
    const auto agregar = [form, pagina](const QString &campo, const QString &etiqueta, QWidget *control) {
        auto *l = new QLabel(etiqueta, pagina);
        l->setObjectName(QStringLiteral("LblInfo") + campo);
        l->setBuddy(control);
        form->addRow(l, control);
    };
    for (const auto &[campo, etiqueta] : std::as_const(descripcion_.info)) {
        auto *edit = new QLineEdit(pagina);
        edit->setObjectName(QStringLiteral("edInfo") + campo);
        edit->setReadOnly(true);
        agregar(campo, etiqueta, edit);
        edits_ << qMakePair(campo, edit);
    }
    notasInfo_ = Parte<QPlainTextEdit>("mNotasInfo", pagina);
    notasInfo_->setReadOnly(true);
    agregar(QStringLiteral("Notas"), QStringLiteral("Notas"), notasInfo_);
    fila->addLayout(form, 1);
    // The panel may be lower than the page: it scrolls.
    auto *scroll = Parte<QScrollArea>("ScrollInfo", nullptr);
    scroll->setWidget(pagina);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

// Children are made non-collapsible so the panel cannot be dragged to zero; a drag below 100
// pixels is pushed back up.
void TPanelInfoBdPpal::Poner_Splitter(QSplitter *splitter)
{
    splitter_ = splitter;
    splitter_->setChildrenCollapsible(false);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        if (Pagina() != tsNinguna && height() < kAltoMinimo)
            Poner_Alto(kAltoMinimo);
    });
}

int TPanelInfoBdPpal::Pagina() const
{
    return pcInfo_->currentIndex();
}

// While hidden or at zero height, this is the height remembered before collapsing.
int TPanelInfoBdPpal::Alto() const
{
    return isVisible() && height() > 0 ? height() : altoRecordado_;
}

// Assumes the panel is the splitter's second child. With sizes 500 and 200, a height of 320 gives
// 380 and 320; a height of 50 is raised to 100 and gives 600 and 100. Only the remembered height
// changes while the splitter is unset or the none page is shown.
void TPanelInfoBdPpal::Poner_Alto(int alto)
{
    altoRecordado_ = qMax(kAltoMinimo, alto);
    if (!splitter_ || Pagina() == tsNinguna)
        return;
    QList<int> tamanos = splitter_->sizes();
    const int total = tamanos.value(0) + tamanos.value(1);
    splitter_->setSizes({qMax(kAltoMinimo, total - altoRecordado_), altoRecordado_});
}

// With seven tabs the last index is 6: -1 from page 6 wraps to 0, and 9 is clamped to 6, which
// hides the panel. Its height is remembered first. Reselecting the current page emits no
// currentChanged, so the refresh is called directly.
void TPanelInfoBdPpal::Elegir_Pagina(int n)
{
    const int ultima = pcInfo_->count() - 1;
    if (n < 0)
        n = (Pagina() + 1) % pcInfo_->count();
    n = qMin(n, ultima);
    if (n == ultima) {
        if (isVisible() && height() > 0)
            altoRecordado_ = height();
        hide();
    } else {
        show();
    }
    if (pcInfo_->currentIndex() == n)
        Al_Cambiar_Pagina(n);
    else
        pcInfo_->setCurrentIndex(n);
    if (n != ultima)
        Poner_Alto(altoRecordado_);
    emit Pagina_Elegida(n);
}

// The flag stops this refresh from jumping away from a page the user has just chosen, even an
// empty one.
void TPanelInfoBdPpal::Al_Cambiar_Pagina(int pagina)
{
    // The vertical grid reads the data only while it is shown.
    vertical_->Poner_Dataset(pagina == tsTodos ? dataset_ : nullptr);
    sinCambioAutomatico_ = true;
    Refrescar();
    sinCambioAutomatico_ = false;
}

// -1 when there is no dataset, it is closed or it is empty; otherwise the record's Id field.
qint64 TPanelInfoBdPpal::Id_Actual() const
{
    if (!dataset_ || !dataset_->Activo() || dataset_->Vacio())
        return -1;
    return dataset_->Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
}

// All marks are cleared first, so the spreadsheet mark stays false without a record or session.
// That mark needs one database query per refresh and only checks that a spreadsheet row exists.
void TPanelInfoBdPpal::Marcar_Paginas()
{
    const qint64 id = Id_Actual();
    const auto lleno = [this, id](const char *campo) {
        return id > 0 && !dataset_->Campo_Por_Nombre(QLatin1String(campo))->Es_Nulo()
               && !dataset_->Campo_Por_Nombre(QLatin1String(campo))->Texto().isEmpty();
    };
    marcas_.fill(false);
    marcas_[tsNotas] = lleno("mNotas");
    marcas_[tsDocRtf] = lleno("mDocRtf");
    marcas_[tsImagen] = id > 0 && !dataset_->Campo_Por_Nombre(QStringLiteral("Imagen"))->Bytes().isEmpty();
    if (id > 0 && sesion_) {
        try {
            marcas_[tsHojaCalc] = !sesion_->Ejecutar(QStringLiteral("select Id from BdBlobs where TipoBlob = 2 and pFuncion = ? and pRegistro = ? limit 1"),
                                                    {descripcion_.funcion, id})
                                       .filas.isEmpty();
        } catch (const std::exception &) {
            marcas_[tsHojaCalc] = false; // the mark only: the page itself reports
        }
    }
    for (int i = 0; i < pcInfo_->count(); ++i)
        pcInfo_->setTabIcon(i, marcas_[i] ? Marca() : QIcon());
}

bool TPanelInfoBdPpal::Marcada(int pagina) const
{
    // QList::value gives false for an index out of range.
    return marcas_.value(pagina);
}

// Date-time fields use the locale's short format; other text is simplified onto one line. The
// notes tooltip adds the UTF-8 byte count.
void TPanelInfoBdPpal::Refrescar()
{
    if (!dataset_ || !dataset_->Activo())
        return;
    const qint64 id = Id_Actual();
    for (const auto &[campo, edit] : std::as_const(edits_)) {
        const Campo *c = id > 0 ? dataset_->Buscar_Campo(campo) : nullptr;
        edit->setText(!c ? QString() : c->Tipo() == TipoCampo::FechaHora ? QLocale().toString(c->FechaHora(), QLocale::ShortFormat)
                                                                         : c->Texto().simplified());
    }
    const QString notas = id > 0 ? dataset_->Campo_Por_Nombre(QStringLiteral("mNotas"))->Texto() : QString();
    notasInfo_->setPlainText(notas);
    notas_->setPlainText(notas);
    const QString etiquetaNotas = dataset_->Campo_Por_Nombre(QStringLiteral("mNotas"))->Etiqueta();
    notas_->setToolTip(notas.isEmpty() ? etiquetaNotas : QStringLiteral("%1 (%2 bytes)").arg(etiquetaNotas).arg(notas.toUtf8().size()));
    Marcar_Paginas();
    const int pagina = Pagina();
    const bool contenido = pagina == tsNotas || pagina == tsDocRtf || pagina == tsHojaCalc || pagina == tsImagen;
    // The jump tries notes, document, spreadsheet and picture in that order. The tab change calls
    // Al_Cambiar_Pagina, which refreshes again with the flag set, so there is no loop. If no
    // content page is marked, the current page stays.
    if (cambiarPagina && !sinCambioAutomatico_ && contenido && !marcas_[pagina]) {
        for (int p : {tsNotas, tsDocRtf, tsHojaCalc, tsImagen})
            if (marcas_[p]) {
                pcInfo_->setCurrentIndex(p);
                return; // the page change refreshes again
            }
    }
    if (pagina == tsTodos)
        vertical_->RefrescarVerticalGrid();
    // Pictures, documents and spreadsheets wait until scrolling pauses.
    docRtf_->clear();
    Vaciar_Hoja();
    imagen_->clear();
    miniatura_->clear();
    tamano_->clear();
    // Stored so that Cargar_Diferido can tell whether the record changed while the timer ran.
    idRecordado_ = id;
    // The notes and all-fields pages are complete already; only these pages have deferred content.
    if (pagina == tsInfo || pagina == tsDocRtf || pagina == tsHojaCalc || pagina == tsImagen)
        timerAfterScroll_->start();
}

// If the record moved since the timer started, the wait starts over with the new Id, so fast
// scrolling never loads anything.
void TPanelInfoBdPpal::Cargar_Diferido()
{
    const qint64 id = Id_Actual();
    if (id != idRecordado_) {
        idRecordado_ = id;
        timerAfterScroll_->start();
        return;
    }
    if (id <= 0 || dataset_->Controles_Desactivados())
        return;
    try {
        switch (Pagina()) {
        case tsInfo: {
            const QByteArray jpeg = dataset_->Campo_Por_Nombre(QStringLiteral("Imagen"))->Bytes();
            Mostrar_Imagen(miniatura_, jpeg, kMiniatura);
            // For example, 1536 bytes show as 1.5 Kbytes.
            tamano_->setText(jpeg.isEmpty() ? QString() : QStringLiteral("%1 Kbytes").arg(jpeg.size() / 1024.0, 0, 'f', 1));
            break;
        }
        case tsImagen:
            // An invalid box means the full-size picture, unscaled.
            Mostrar_Imagen(imagen_, dataset_->Campo_Por_Nombre(QStringLiteral("Imagen"))->Bytes(), {});
            break;
        case tsDocRtf: {
            const Campo *doc = dataset_->Campo_Por_Nombre(QStringLiteral("mDocRtf"));
            const QByteArray rtf = doc->Texto().toUtf8();
            TPropiedadesDocRtf props;
            if (Es_Rtf(rtf))
                Leer_Rtf(rtf, *docRtf_->document(), props);
            else
                docRtf_->setPlainText(doc->Texto());
            docRtf_->setToolTip(doc->Es_Nulo() ? QStringLiteral("Text document") : QStringLiteral("Text document (%1 bytes)").arg(rtf.size()));
            break;
        }
        case tsHojaCalc:
            Cargar_Hoja(id);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        // The panel only shows: an unreadable attachment is logged, the grid goes on.
        Registrar_Error(QString::fromUtf8(e.what()));
    }
}

// Decodes on the GUI thread. An empty field clears the label silently; unreadable data is logged
// and also cleared. Pictures are only shrunk, never enlarged.
void TPanelInfoBdPpal::Mostrar_Imagen(QLabel *destino, const QByteArray &jpeg, const QSize &caja)
{
    QImage img;
    if (jpeg.isEmpty() || !img.loadFromData(jpeg)) {
        if (!jpeg.isEmpty())
            Registrar_Error(QStringLiteral("Error reading a picture"));
        destino->clear();
        return;
    }
    if (caja.isValid() && (img.width() > caja.width() || img.height() > caja.height()))
        img = img.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    destino->setPixmap(QPixmap::fromImage(img));
}

// Takes the lowest-Id unnamed spreadsheet attachment of the record. A query failure throws to
// Cargar_Diferido's handler. A workbook that cannot be read or has no sheets is logged with the
// reader's message after a carriage return.
void TPanelInfoBdPpal::Cargar_Hoja(qint64 id)
{
    const auto r = sesion_->Ejecutar(
        QStringLiteral("select Blob from BdBlobs where TipoBlob = 2 and pFuncion = ? and pRegistro = ? and "
                       "(sNombre is null or sNombre = '') order by Id limit 1"),
        {descripcion_.funcion, id});
    if (r.filas.isEmpty())
        return;
    TLibroCalculo libro;
    QString error;
    if (!TLectorXls::Leer(r.filas.first().value(0).toByteArray(), libro, error) || libro.Num_Hojas() == 0) {
        Registrar_Error(kHojaInvalida + QLatin1Char('\r') + error);
        hoja_->setToolTip(kHojaInvalida);
        return;
    }
    Mostrar_Libro(std::move(libro));
}

// The page with the workbook's sheets as tabs under its cells (the tabs
// hidden for a single sheet).
QWidget *TPanelInfoBdPpal::Crear_Hoja()
{
    // Tab changes render the chosen sheet; the tabs sit below the cells.
    auto *caja = new QWidget;
    auto *columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    hoja_ = Parte<QTableWidget>("HojaCalc", caja);
    hoja_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hojas_ = Parte<QTabBar>("HojasCalc", caja);
    hojas_->setShape(QTabBar::RoundedSouth);
    columna->addWidget(hoja_, 1);
    columna->addWidget(hojas_);
    connect(hojas_, &QTabBar::currentChanged, this, &TPanelInfoBdPpal::Mostrar_Hoja);
    return caja;
}

void TPanelInfoBdPpal::Vaciar_Hoja()
{
    // The blocker stops each removal from rendering a sheet; the final call with -1 only clears
    // the table, since that index is out of range.
    const QSignalBlocker bloqueo(hojas_);
    while (hojas_->count() > 0)
        hojas_->removeTab(0);
    hojas_->hide();
    Mostrar_Hoja(-1);
}

// The old contents are cleared first. Tabs are added with signals blocked, so the first one does
// not trigger a render before the workbook is complete; the first sheet is then shown explicitly.
void TPanelInfoBdPpal::Mostrar_Libro(TLibroCalculo libro)
{
    Vaciar_Hoja();
    libro_ = std::move(libro);
    const QSignalBlocker bloqueo(hojas_);
    for (int i = 0; i < libro_.Num_Hojas(); ++i)
        hojas_->addTab(libro_.Hoja(i).nombre);
    hojas_->setVisible(libro_.Num_Hojas() > 1);
    Mostrar_Hoja(0);
}

// The dimensions are zero-based last indices, so fila2 9 and col2 3 give a 10×4 table. Empty cells
// get no item.
void TPanelInfoBdPpal::Mostrar_Hoja(int indice)
{
    hoja_->clear();
    hoja_->setRowCount(0);
    hoja_->setColumnCount(0);
    if (indice < 0 || indice >= libro_.Num_Hojas())
        return;
    const TRango d = libro_.Hoja(indice).Dimensiones();
    hoja_->setRowCount(d.fila2 + 1);
    hoja_->setColumnCount(d.col2 + 1);
    for (int f = 0; f <= d.fila2; ++f)
        for (int c = 0; c <= d.col2; ++c)
            if (const QString texto = libro_.Valor(indice, f, c).Mostrar(); !texto.isEmpty())
                hoja_->setItem(f, c, new QTableWidgetItem(texto));
    hoja_->setToolTip(libro_.Hoja(indice).nombre);
}
