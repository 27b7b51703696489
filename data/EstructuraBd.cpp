/*
 * Builds the schema of every table once, as a list of field and index definitions, and answers
 * look-ups on it. Construir lists the seven local tables and then the three BdRed ones, reusing
 * shared audit and key fields so each table declares them alike. Tablas_Bd caches the result in a
 * function-local static, and the other functions search or filter that list by name.
 */
#include "data/EstructuraBd.h"

namespace {

using T = TipoCampo;

DefCampo C(const char *nombre, TipoCampo tipo, int tamano = 0)
{
    // The fourth member is false for every field built here, and also for the FechaModif fields
    // added to BdRedConfig.
    return {QString::fromLatin1(nombre), tipo, tamano, false};
}

// The flags are reordered from primario, unico, sinMayusculas to the struct's unico,
// sinMayusculas, primario. For example, IdUsuario with false, true, true is unique, has
// sinMayusculas set and is not primary.
DefIndice I(const char *nombre, QStringList campos, bool primario = false, bool unico = false,
             bool sinMayusculas = false)
{
    return {QString::fromLatin1(nombre), campos, unico, sinMayusculas, primario};
}

DefTabla Tabla(const char *nombre, QList<DefCampo> campos, QList<DefIndice> indices = {})
{
    // Other DefTabla members keep their defaults unless the caller sets them afterwards, as BdPpal
    // and BdMiembros do.
    DefTabla t;
    t.nombre = QString::fromLatin1(nombre);
    t.campos = std::move(campos);
    t.indices = std::move(indices);
    return t;
}

QList<DefTabla> Construir()
{
    // Shared fields are built once and reused, so every table gets the same names, types and
    // sizes, such as 15 characters for the user stamps.
    const auto FechaModif = C("FechaModif", T::FechaHora);
    const auto FechaCreacion = C("FechaCreacion", T::FechaHora);
    const auto sCreadoPor = C("sCreadoPor", T::Cadena, 15);
    const auto sModificadoPor = C("sModificadoPor", T::Cadena, 15);
    const auto fPrueba = C("fPrueba", T::Booleano);
    const auto Id = C("Id", T::AutoIncremento);
    const auto IdRegistro = C("IdRegistro", T::AutoIncremento);
    const auto mNotas = C("mNotas", T::Memo);

    QList<DefTabla> t;
    auto ppal = Tabla("BdPpal",
              {Id, C("Fecha", T::FechaHora), C("pMiembro", T::Entero), C("pGrupo", T::Entero),
               C("sNombre", T::Cadena, 150), C("pContacto", T::Entero), C("mVinculo", T::Memo),
               C("Entero", T::Entero), C("Real", T::Real), C("Moneda", T::Moneda), mNotas,
               C("mDocRtf", T::Memo), C("Imagen", T::Blob), FechaModif, sModificadoPor,
               FechaCreacion, sCreadoPor, fPrueba},
              {I("IndFecha", {"Fecha"}), I("IndMiembroFecha", {"pMiembro", "Fecha"}), I("IndFechaModif", {"FechaModif"})});
    // The photos wall: the entries with a picture, in the wall's order.
    ppal.indices << DefIndice{QStringLiteral("IndFotos"), {QStringLiteral("Fecha"), QStringLiteral("Id")}, false, false,
                              false, QStringLiteral("Imagen")};
    ppal.trigramas = QStringList{"sNombre"};
    ppal.cuentasValor = {QStringLiteral("Imagen")}; // the photos module's entries
    // versionMayor is set only for BdPpal (3) and BdMiembros (5); every other table keeps the
    // default.
    ppal.versionMayor = 3;
    t.append(ppal);
    auto miembros = Tabla("BdMiembros",
              {Id, C("sNombre", T::Cadena, 100), C("Fecha", T::Fecha), C("pTipo", T::Entero),
               C("sIdentificacion", T::Cadena, 50), C("pContacto", T::Entero), mNotas,
               C("mDocRtf", T::Memo), C("Imagen", T::Blob), FechaModif, FechaCreacion, sCreadoPor,
               sModificadoPor, fPrueba},
              {I("IndNombre", {"sNombre"}), I("IndNombreMayusculas", {"sNombre"}, false, false, true),
               I("IndFechaModif", {"FechaModif"}), I("IndTipoNombre", {"pTipo", "sNombre"}, false, false, true),
               I("IndFecha", {"Fecha"})});
    miembros.trigramas = QStringList{"sNombre"};
    miembros.versionMayor = 5;
    t.append(miembros);
    t.append(Tabla("BdGrupos",
              {Id, C("pFuncion", T::Entero), C("sNombre", T::Cadena, 100), mNotas, FechaModif,
               sModificadoPor, FechaCreacion, sCreadoPor}));
    t.append(Tabla("BdAgenda",
              {Id, C("pFuncion", T::Entero), C("sNombre", T::Cadena, 100),
               C("sCodigoCliente", T::Cadena, 30), C("mDireccion", T::Memo),
               C("sCodigo", T::Cadena, 15), C("sPoblacion", T::Cadena, 40),
               C("sProvincia", T::Cadena, 30), C("pPais", T::Entero), C("sTelefono", T::Cadena, 30),
               C("sMovil", T::Cadena, 30), C("sFax", T::Cadena, 30), C("sEmail", T::Cadena, 50),
               C("sWeb", T::Cadena, 50), C("sContacto", T::Cadena, 40), C("sId", T::Cadena, 20), mNotas,
               FechaModif, sModificadoPor, FechaCreacion, sCreadoPor}));
    t.append(Tabla("BdPaises",
              {Id, C("sNombre", T::Cadena, 25), FechaModif, FechaCreacion, sCreadoPor, sModificadoPor},
              {I("TblProyectosIndex1", {"sNombre"}, true, true, true), I("IndId", {"Id"})}));
    t.append(Tabla("BdBlobs",
              {Id, C("TipoBlob", T::Entero), C("pFuncion", T::Entero), C("pRegistro", T::Entero),
               C("sNombre", T::Cadena, 100), C("Blob", T::Blob), FechaModif, FechaCreacion,
               sCreadoPor, sModificadoPor, fPrueba},
              {I("IndRegistro", {"pFuncion", "pRegistro"})}));
    t.append(Tabla("BdConfig",
              {Id, C("pUsuario", T::Entero), C("sForm", T::Cadena, 50),
               C("sComponente", T::Cadena, 50), C("fUsuario", T::Booleano),
               C("fBorrar", T::Booleano), C("sNombre", T::Cadena, 100), C("NumCampos", T::Entero),
               mNotas, C("bConfig", T::Blob), FechaModif, FechaCreacion},
              {I("IndNombre", {"pUsuario", "sForm", "fUsuario", "sComponente", "sNombre"})}));

    // The eight right flags are shared by users and privilege profiles. Because they are appended
    // after the base fields, they come before pPrivilegios in BdRedUsuarios and before mNotas in
    // BdRedPrivilegios.
    const QList<DefCampo> derechos = {
        C("fAdmin", T::Booleano),     C("fBdsAux", T::Booleano),   C("fCrear", T::Booleano),
        C("fModificar", T::Booleano), C("fEliminar", T::Booleano), C("fImportar", T::Booleano),
        C("fExportar", T::Booleano),  C("fImprimir", T::Booleano)};
    auto usuarios = Tabla("BdRedUsuarios",
                       {IdRegistro, C("sUsuario", T::Cadena, 15), C("sPassword", T::Cadena, 15),
                        C("sNombreCompleto", T::Cadena, 50), C("fIpConexion", T::Booleano),
                        C("sIpConexion", T::Cadena, 15), mNotas},
                       {I("IdUsuario", {"sUsuario"}, false, true, true)});
    usuarios.campos += derechos;
    usuarios.campos.append(C("pPrivilegios", T::Entero));
    t.append(usuarios);

    auto privilegios = Tabla("BdRedPrivilegios",
                          {IdRegistro, C("sPerfil", T::Cadena, 20), C("fPerfilEstandar", T::Booleano)});
    privilegios.campos += derechos;
    privilegios.campos.append(mNotas);
    t.append(privilegios);

    auto config = Tabla("BdRedConfig",
                     {IdRegistro, C("sVersionAdmin", T::Cadena, 4),
                      C("sVersionMinPrograma", T::Cadena, 4), mNotas, C("NumSegRefresco", T::Entero)});
    // FechaModif1 to FechaModif10 follow NumSegRefresco as the last ten fields.
    for (int n = 1; n <= 10; ++n)
        config.campos.append({QStringLiteral("FechaModif%1").arg(n), T::FechaHora, 0, false});
    t.append(config);
    // Seven local tables plus three BdRed tables give the ten of NumTablasBd.
    return t;
}

} // namespace

const QList<DefTabla> &Tablas_Bd()
{
    // Built on the first call. C++ runs this initialisation once even with several threads, and
    // the reference and any pointers into it stay valid for the life of the program.
    static const QList<DefTabla> tablas = Construir();
    return tablas;
}

QList<DefTabla> Tablas_Locales()
{
    // A copy in the same order, keeping the seven tables whose names lack the BdRed prefix.
    QList<DefTabla> locales;
    for (const auto &t : Tablas_Bd())
        if (!Tabla_Red(t.nombre))
            locales.append(t);
    return locales;
}

const DefTabla *Tabla_Bd(const QString &nombre)
{
    // Returns a pointer into the cached list, so it never dangles; the first match in list order
    // wins.
    for (const auto &t : Tablas_Bd())
        if (t.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool Tabla_Personal(const QString &nombre)
{
    return nombre.compare(QLatin1String("BdPpal"), Qt::CaseInsensitive) == 0
        || nombre.compare(QLatin1String("BdMiembros"), Qt::CaseInsensitive) == 0;
}

bool Tabla_Red(const QString &nombre)
{
    // Any name that begins with BdRed, in any case, counts, not only the three listed tables.
    return nombre.startsWith(QLatin1String("BdRed"), Qt::CaseInsensitive);
}
