#pragma once

// The statements the MDF-e text is built from, each with the parameter :ID_MDFE (the
// header also :hashCSRT; the documents of an unloading municipality
// :CODIGO_MUNICIPIO_IBGE; the registrations of an insurance :ID_MDFE_SEGURO; some the
// technical-note flags :NT_2021_001, :NT_2021_002, :NT_2022_001, 1 in force, 0 not).
// Column aliases are quoted: they are the text's field names as the layout spells them.
// The last column of each statement is a key or a constant, never written. Amounts go
// with a decimal point and two places.

#include <QString>

namespace mdfe {

QString instrucaoTagsMDFe();
QString instrucaoTagsMDFeMunicipioCarregamento();
QString instrucaoTagsMDFePercurso();
QString instrucaoTagsMunicipioDescarga();
QString instrucaoTagsMDFeCTe();
QString instrucaoTagsMDFeCT();
QString instrucaoTagsMDFeNFe();
QString instrucaoTagsMDFeNF();
QString instrucaoTagsMDFeLacre();
QString instrucaoTagsMDFeModalRodoviario();
QString instrucaoTagsMDFeCiotRodoviario();
QString instrucaoTagsMDFeCondutor();
QString instrucaoTagsMDFeReboque();
QString instrucaoTagsMDFeValePedagio();
QString instrucaoTagsMDFeContratante();
QString instrucaoTagsMDFeSeguro();
QString instrucaoTagsMDFeAverbacao();
QString instrucaoTagsMDFeInfPag();
QString instrucaoTagsMDFeComp();
QString instrucaoTagsMDFeInfPrazo();

}  // namespace mdfe
