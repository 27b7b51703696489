#pragma once

#include <QString>

#include <functional>

// The start-up sequence of the diary program as a fixed order of steps. Each
// step is given by the caller, so the order and the refused starts can be
// checked without windows or data.
class TSecuenciaArranque {
public:
    struct TEstadoOpciones {
        bool nuevaVersion = false;
        bool obsoleta = false;
    };

    struct TPasos {
        std::function<bool()> Instancia_Unica;  // false: another copy runs and was asked to come forward
        std::function<void()> Crear_Mutex;
        std::function<TEstadoOpciones()> Iniciar_Estado;  // base folder, settings, display settings
        std::function<void()> Mostrar_Splash;
        // Main window, services, data modules, search window; false when the data
        // could not be opened (reported by the step), which refuses the start.
        std::function<bool()> Crear_Ventanas;
        std::function<void()> Esperar_Splash;
        std::function<bool()> Hay_Datos;
        std::function<bool(bool excluirPaquete)> Copiar_Datos_Instalacion;
        std::function<void()> Abrir_Bases_Datos;
        std::function<bool()> Probar_Acceso_Datos;
        std::function<bool()> Actualizar_Version_Datos;  // true: the backup was offered
        std::function<bool()> Mismas_Tablas_Instalacion;
        std::function<void()> Titulo_Ventana;
        std::function<int(bool rechazado)> Ejecutar_Interfaz;
        std::function<void(int tipo, const QString &texto)> Avisar;
        std::function<QString()> Carpeta_Datos;  // known once the base folder is decided
    };

    struct TResultado {
        int codigo = 0;
        bool segundaCopia = false;
        bool rechazado = false;
        bool interfazEjecutada = false;
        bool backupOfrecido = false;
        bool nuevaVersion = false;
    };

    TSecuenciaArranque(bool multiusuario, QString versionEtiqueta, QString tituloPrograma);

    TResultado Ejecutar(const TPasos &pasos) const;

private:
    bool Preparar_Datos_Locales(const TPasos &pasos, const TEstadoOpciones &opciones, TResultado &r) const;

    bool multiusuario_;
    QString versionEtiqueta_;
    QString tituloPrograma_;
};
