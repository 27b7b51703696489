#pragma once

#include "formats/archive/backup.h"
#include "safety/FormOperacion.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// The backup window: writes every table file of the local data folder into
// one archive, with the database closed meanwhile. The last backup date is
// recorded only once the archive has been read back whole.
class TFormHacerBackup : public TFormOperacion {
    Q_OBJECT

public:
    explicit TFormHacerBackup(QWidget *owner = nullptr);

    // Creates the window, runs it modally and frees it.
    static void Hacer_Backup();
    // At start-up, for a local database: offers the window when the last
    // backup is `DiasBackup` days old or more.
    static void Recordar_Backup(const QDate &hoy);

    // "<date>  (<n days ago>)", or "No backup available".
    static QString Texto_Ultimo_Backup(double fechaUltBackup, const QDate &hoy);

    TBackupFile &MiBackup() { return miBackup_; }
    QString Archivo() const;

protected:
    void Al_Mostrar() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    int Eleccion() const;
    void Actualizar_Nombre();
    void Buscar_Carpeta();
    void Aceptar();
    bool Preparar_Carpeta(const QString &carpeta);
    void Hacer(const QString &archivo, const QString &carpeta);
    bool Copia_Verificada(const QString &archivo);

    TBackupFile miBackup_;
    QLineEdit *edDirBackup_;
    QRadioButton *rbConFecha_;
    QRadioButton *rbSinFecha_;
    QLabel *lblNombreFich_;
    QLabel *imgCandado_;
    QLabel *lblCandado_;
    QLabel *lblFechaUltBackup_;
};
