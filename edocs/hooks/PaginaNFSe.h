// The commands of the document manager's NFS-e page: they belong to the other electronic
// documents, which build on this library; the module installs them before the first
// manager window opens. Until then (and with an empty function) the NFS-e page's commands
// do nothing.
#pragma once

#include <functional>

class TF_eDoc;

struct OperacoesPaginaNFSe {
  // After the NFS-e page was set up with its rows and the manager session.
  std::function<void(TF_eDoc&)> abrir;
  std::function<void(TF_eDoc&)> envia, resolve, reenviaEmail, atualizaStatus;
  // "Preview": the manager's PDFs and the conference copy of the ticked invoices.
  std::function<void(TF_eDoc&)> preview;
  // "Imprime": the manager's documents of the ticked invoices printed.
  std::function<void(TF_eDoc&)> imprime;
};

void InstalaOperacoesPaginaNFSe(OperacoesPaginaNFSe operacoes);
const OperacoesPaginaNFSe& operacoesPaginaNFSe();
