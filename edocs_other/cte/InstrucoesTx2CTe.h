#pragma once

// The statements the CT-e text is built from, each with the parameter :id_cte (the
// header also :hashCSRT, the complement's components :id_cte_complemento). Column
// aliases are quoted: they are the text's field names as the layout spells them. The
// last column of each statement is its key, never written. The layout is the CT-e's
// versao_modal: "4.00", "3.00" or, for anything else, the old one.

#include <QString>

namespace cte {

QString instrucaoTagsCTe();
QString instrucaoTagsCTeInfNFe();
QString instrucaoTagsCTeInfOutros();
QString instrucaoTagsCTeCompPrest();
QString instrucaoTagsCTeCarga();
QString instrucaoTagsCTeSeguro();
QString instrucaoCTeDocAnteriorEmissor();
QString instrucaoCteDocAnterior();
QString instrucaoTagsCTeDocMultimodal();
QString instrucaoTagsCTeComplemento();
QString instrucaoTagsCTeComplementoCompPrest();
QString instrucaoTagsCTeValePedagio();
QString instrucaoTagsCTeVeiculos();
QString instrucaoTagsCTeMotoristas();
QString instrucaoEnvEmail();

}  // namespace cte
