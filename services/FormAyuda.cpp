/*
 * A help window that shows HTML pages from the "ayuda" Qt resource in a text browser, one page per
 * topic number. A single shared window is created on demand by Global and deleted by
 * Cerrar_Global. Because the pointer is a QPointer, it goes null when the window is deleted, and
 * the next Global builds a new one. A toolbar offers contents and index, plus the browser's own
 * back and forward history.
 */
#include "services/FormAyuda.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace {

// Becomes null by itself when the window is deleted, whoever deletes it.
QPointer<TFormAyuda> global;

// Topic 7 maps to ":/ayuda/7.html".
QString Pagina(int tema)
{
    return QStringLiteral(":/ayuda/%1.html").arg(tema);
}

constexpr int kContenido = 1;
constexpr int kIndice = 2;

}  // namespace

TFormAyuda::TFormAyuda(QWidget *owner) : tFormBase(owner, Qt::Window), visor_(new QTextBrowser(this))
{
    // Registers the resource before any page or style sheet is read from it.
    Q_INIT_RESOURCE(ayuda);
    setObjectName(QStringLiteral("FormAyuda"));
    setWindowTitle(QStringLiteral("Ayuda de Kwe Quillbook"));
    visor_->setObjectName(QStringLiteral("Visor"));
    visor_->setOpenExternalLinks(true);
    visor_->setSearchPaths({QStringLiteral(":/ayuda")});
    // The pages' <link> to the style sheet is not followed inside the resources: set it here.
    QFile estilo(QStringLiteral(":/ayuda/estilo.css"));
    if (estilo.open(QIODevice::ReadOnly))
        visor_->document()->setDefaultStyleSheet(QString::fromUtf8(estilo.readAll()));
    setCentralWidget(visor_);
    auto *barra = addToolBar(QStringLiteral("Ayuda"));
    barra->setObjectName(QStringLiteral("BarraAyuda"));
    barra->addAction(QStringLiteral("Contenido"), this, &TFormAyuda::Mostrar_Contenido)
        ->setObjectName(QStringLiteral("AccContenido"));
    barra->addAction(QStringLiteral("Índice"), this, &TFormAyuda::Mostrar_Indice)->setObjectName(QStringLiteral("AccIndice"));
    barra->addAction(QStringLiteral("Atrás"), visor_, &QTextBrowser::backward)->setObjectName(QStringLiteral("AccAtras"));
    barra->addAction(QStringLiteral("Adelante"), visor_, &QTextBrowser::forward)
        ->setObjectName(QStringLiteral("AccAdelante"));
    resize(760, 560);
}

// The pages carry their own style sheet; the user's edit font is not for them.
void TFormAyuda::Aplicar_Apariencia()
{
    tFormBase::Aplicar_Apariencia();
    visor_->setFont(QFont());
}

bool TFormAyuda::Existe_Tema(int tema)
{
    // Existe_Tema is static and may run before any window exists, so the resource is registered
    // here too.
    Q_INIT_RESOURCE(ayuda);
    return QFile::exists(Pagina(tema));
}

void TFormAyuda::Mostrar_Tema(int tema)
{
    // A topic with no page falls back to the contents, so Tema_Actual reports the topic actually
    // shown, not the one asked for.
    tema_ = Existe_Tema(tema) ? tema : kContenido;
    // Adding the "qrc" prefix turns ":/ayuda/7.html" into the URL "qrc:/ayuda/7.html".
    visor_->setSource(QUrl(QStringLiteral("qrc") + Pagina(tema_)));
    show();
    raise();
    activateWindow();
}

void TFormAyuda::Mostrar_Contenido()
{
    Mostrar_Tema(kContenido);
}

void TFormAyuda::Mostrar_Indice()
{
    Mostrar_Tema(kIndice);
}

TFormAyuda *TFormAyuda::Global()
{
    if (!global)
        global = new TFormAyuda;
    return global;
}

void TFormAyuda::Cerrar_Global()
{
    delete global;
}
