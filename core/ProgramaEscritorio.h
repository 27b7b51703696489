#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QProcess;

// A desktop program the diary starts on request (the calculator, the
// plain-text editor): the first of a fixed list of programs found on PATH,
// run directly, without a shell and without arguments. The started process is
// remembered: a second request while it runs starts no other copy, and
// Cerrar (or the end of this object) ends it.
class TProgramaEscritorio : public QObject {
public:
    TProgramaEscritorio(QStringList candidatos, QString carpetaTrabajo = {}, QObject *parent = nullptr);
    ~TProgramaEscritorio() override;

    static const QStringList Calculadoras;
    static const QStringList Editores;

    // Full path of the first candidate on PATH; empty when none is installed.
    QString Programa() const;
    QStringList Candidatos() const { return candidatos_; }
    // Starts the program unless the one started before still runs; false
    // when none is installed or it could not be started.
    bool Iniciar();
    bool En_Marcha() const;
    // Ends the program if this object started it and it still runs.
    void Cerrar();

private:
    QStringList candidatos_;
    QString carpetaTrabajo_;
    QPointer<QProcess> proceso_;
};
