/*
 * Builds the about box. An icon label sits on the left and a column beside it holds the program
 * name (bold, 1.4 times the normal size), the version, the build date and an OK button that closes
 * the window. The three text labels are passed to Marcar_Dato after creation, and the final size
 * is fixed to at least 380 by 180.
 */
#include "app/FormAcercade.h"

#include "core/ConstantesPrograma.h"
#include "core/Fechas.h"
#include "services/IconosPrograma.h"
#include "widgets/Idioma.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The release date of this build.
QDate Fecha_Publicacion()
{
    // __DATE__ pads a day below 10 with a space. simplified() collapses the double space so the
    // single-"d" format still matches, and the month is the English abbreviation that "MMM"
    // expects.
    return QDate::fromString(QStringLiteral(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
}

QLabel *Etiqueta(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

TFormAcercade::TFormAcercade(QWidget *owner) : tFormBase(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormAcercade"));
    Dialogo_Centrado(true);
    setWindowTitle(QStringLiteral("About %1").arg(Nombre_Programa(true)));
    Marcar_Dato(this);
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("Programa")));
    auto *central = new QWidget(this);
    auto *fila = new QHBoxLayout(central);
    fila->setContentsMargins(20, 20, 20, 16);
    fila->setSpacing(20);
    auto *icono = new QLabel(central);
    icono->setObjectName(QStringLiteral("ImgIcono"));
    // The window icon set above is drawn at 64 by 64 pixels.
    icono->setPixmap(windowIcon().pixmap(64, 64));
    icono->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    fila->addWidget(icono);
    auto *columna = new QVBoxLayout;
    QLabel *nombre = Etiqueta(central, "LblNombre", Nombre_Programa(true));
    QFont grande = nombre->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    nombre->setFont(grande);
    columna->addWidget(nombre);
    columna->addWidget(Etiqueta(central, "LblVersion", QStringLiteral("Version %1").arg(Texto_Version())));
    columna->addWidget(Etiqueta(central, "LblFecha", Fecha_Corta(Fecha_Publicacion(), false)));
    for (const char *dato : {"LblNombre", "LblVersion", "LblFecha"})
        Marcar_Dato(central->findChild<QLabel *>(QLatin1String(dato)));
    columna->addStretch();
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), central);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, &QWidget::close);
    columna->addWidget(aceptar, 0, Qt::AlignHCenter);
    fila->addLayout(columna, 1);
    setCentralWidget(central);
    // expandedTo grows the size hint to at least 380 by 180 in each direction. For example, a 300
    // by 220 hint becomes 380 by 220.
    setFixedSize(sizeHint().expandedTo(QSize(380, 180)));
}
