/*
 * Finds the first installed candidate with QStandardPaths::findExecutable and starts it as a child
 * QProcess whose output and errors are discarded. Cerrar or destruction ends it. Only one process
 * is kept, and Iniciar replaces it once it has finished.
 */
#include "core/ProgramaEscritorio.h"

#include <QProcess>
#include <QStandardPaths>

const QStringList TProgramaEscritorio::Calculadoras = {
    QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
    QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};

const QStringList TProgramaEscritorio::Editores = {
    QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
    QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("pluma"), QStringLiteral("xed"),
    QStringLiteral("featherpad"), QStringLiteral("leafpad")};

TProgramaEscritorio::TProgramaEscritorio(QStringList candidatos, QString carpetaTrabajo, QObject *parent)
    : QObject(parent), candidatos_(std::move(candidatos)), carpetaTrabajo_(std::move(carpetaTrabajo))
{
}

TProgramaEscritorio::~TProgramaEscritorio()
{
    Cerrar();
}

QString TProgramaEscritorio::Programa() const
{
    // The list order is the order of preference. For example, with gnome-text-editor missing but
    // gedit and kate installed, the editors list gives gedit.
    for (const QString &nombre : candidatos_)
        if (const QString ruta = QStandardPaths::findExecutable(nombre); !ruta.isEmpty())
            return ruta;
    return {};
}

bool TProgramaEscritorio::En_Marcha() const
{
    return proceso_ && proceso_->state() != QProcess::NotRunning;
}

bool TProgramaEscritorio::Iniciar()
{
    if (En_Marcha())
        return true;
    const QString programa = Programa();
    if (programa.isEmpty())
        return false;
    // Any earlier process has finished by this point, and deleting it keeps finished QProcess
    // children from piling up under this object.
    delete proceso_;
    proceso_ = new QProcess(this);
    proceso_->setProgram(programa);
    if (!carpetaTrabajo_.isEmpty())
        proceso_->setWorkingDirectory(carpetaTrabajo_);
    proceso_->setStandardOutputFile(QProcess::nullDevice());
    proceso_->setStandardErrorFile(QProcess::nullDevice());
    proceso_->start();
    return proceso_->waitForStarted();
}

void TProgramaEscritorio::Cerrar()
{
    if (!En_Marcha())
        return;
    proceso_->terminate();
    // terminate asks the program to quit. After 3 s without an exit it is killed and given another
    // second to end.
    if (!proceso_->waitForFinished(3000))
        proceso_->kill();
    proceso_->waitForFinished(1000);
}
