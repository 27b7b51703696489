#pragma once

#include "core/Opciones.h"
#include "widgets/tFormBase.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFicheroOpciones;

// The program options: every option of the settings record on its page.
// The record in memory changes only on OK, which also saves it; Cancel puts
// back the record (and the current password) as they were at opening.
class TFormOpciones : public tFormBase {
    Q_OBJECT

public:
    struct TPais {
        int id = 0;
        QString nombre;
    };

    // skins: the names of the skin menu ("Default" first); paises: the rows of BdPaises.
    TFormOpciones(TFicheroOpciones &fichero, const QStringList &skins, const QList<TPais> &paises,
                  QWidget *owner = nullptr);

    // Opens on the security page (the padlock of the main window).
    void Abrir_En_Seguridad();
    void Aplicar_Apariencia() override;

protected:
    void Al_Mostrar() override;
    void Al_Cerrar() override;

private:
    void Crear_Paginas();
    QWidget *Pagina_General();
    QWidget *Pagina_Ventanas();
    QWidget *Pagina_Apariencia();
    QWidget *Pagina_Directorios();
    QWidget *Pagina_Inicio();
    QWidget *Pagina_Seguridad();
    QWidget *Pagina_Servidor();
    QWidget *Botonera();
    QCheckBox *Casilla(QWidget *padre, const char *nombre);
    QLineEdit *Edit_Fuente(QWidget *padre, const char *nombre);
    QLineEdit *Edit_Color(QWidget *padre, const char *nombre);

    void Mostrar_Registro();
    void Mostrar_Fuentes();
    void Mostrar_Colores();
    void Leer_Controles();
    void Leer_Servidor();
    void Actualizar_Estados();
    void Cambio_Pagina();
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void Elegir_Fuente(QLineEdit *edit);
    void Elegir_Color(QLineEdit *edit);
    void Avisar_Borrado_Sin_Confirmar();
    void Cambiar_Password();
    void Eliminar_Password();
    void Aceptar();
    void Defecto();
    void Apariencia_Defecto(bool fuentes, bool colores, const QString &pregunta);
    void Propagar_Fuente();
    void Elegir_Carpeta_Backup();

    TFicheroOpciones &fichero_;
    TOpciones &o_;
    TOpciones copia_;
    QByteArray memoriaPassword_;
    bool conectado_;
    bool pedirSeguridad_;
    bool seguridadConcedida_ = false;
    bool aceptado_ = false;
    int paginaAnterior_ = 0;

    QTabWidget *paginas_ = nullptr;
    QTabWidget *paginasVentanas_ = nullptr;
    QTabWidget *paginasApariencia_ = nullptr;
    QComboBox *cbPosBotonera_ = nullptr;
    QComboBox *cbSkins_ = nullptr;
    QComboBox *luPais_ = nullptr;
    QSpinBox *seDiasBackup_ = nullptr;
    QGroupBox *rgInicioProg_ = nullptr;
    QGroupBox *rgVentanaIni_ = nullptr;
    QGroupBox *rgEdicionLookup_ = nullptr;
    QGroupBox *rgFiltroLookup_ = nullptr;
    QGroupBox *rgTipoConexion_ = nullptr;
    QGroupBox *grpPassword_ = nullptr;
    QPushButton *btnPassword_ = nullptr;
    QPushButton *btnEliminarPassword_ = nullptr;
};
