#include "services/FormAyuda.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace {

QPointer<TFormAyuda> global;

QString Pagina(int tema)
{
    return QStringLiteral(":/ayuda/%1.html").arg(tema);
}

constexpr int kContenido = 1;

}  // namespace

TFormAyuda::TFormAyuda(QWidget *owner) : tFormBase(owner, Qt::Window), visor_(new QTextBrowser(this))
{
    Q_INIT_RESOURCE(ayuda);
    setObjectName(QStringLiteral("FormAyuda"));
    setWindowTitle(QStringLiteral("Kwe Quillbook Help"));
    visor_->setObjectName(QStringLiteral("Visor"));
    visor_->setOpenExternalLinks(true);
    visor_->setSearchPaths({QStringLiteral(":/ayuda")});
    setCentralWidget(visor_);
    auto *barra = addToolBar(QStringLiteral("Ayuda"));
    barra->setObjectName(QStringLiteral("BarraAyuda"));
    barra->addAction(QStringLiteral("Contents"), this, &TFormAyuda::Mostrar_Contenido);
    barra->addAction(QStringLiteral("Back"), visor_, &QTextBrowser::backward);
    barra->addAction(QStringLiteral("Forward"), visor_, &QTextBrowser::forward);
    resize(760, 560);
}

bool TFormAyuda::Existe_Tema(int tema)
{
    Q_INIT_RESOURCE(ayuda);
    return QFile::exists(Pagina(tema));
}

void TFormAyuda::Mostrar_Tema(int tema)
{
    tema_ = Existe_Tema(tema) ? tema : kContenido;
    visor_->setSource(QUrl(QStringLiteral("qrc") + Pagina(tema_)));
    show();
    raise();
    activateWindow();
}

void TFormAyuda::Mostrar_Contenido()
{
    Mostrar_Tema(kContenido);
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
