#pragma once

#include <QObject>
#include <QString>

#include "frame/bases/GridLocalizer.h"
#include "frame/bases/GridStyles.h"
#include "frame/routines/LangDispatcher.h"

namespace data {
class Session;
}

// The library's data module: the shared database session every query names
// ("Data_Base"), the language dispatcher of the translated windows, the grids'
// localised texts and their shared look. One instance, DataModule_Library, from
// load to LibExit.
class TDataModule_Library : public QObject {
  Q_OBJECT
 public:
  explicit TDataModule_Library(QObject* parent = nullptr);
  ~TDataModule_Library() override;

  data::Session* Database1 = nullptr;
  frame::LangDispatcher* siLangDispatcher_Main = nullptr;
  frame::GridLocalizer cxLocalizer;
  frame::GridStyles Main_StyleRepository;

  // Makes `empresa` the session's current company.
  void SetEmpresa(double empresa);

  // Prepares a connection that Database1 opened itself (never an adopted one):
  // application role, national-language settings, company from "DEFAULT COMPANY".
  // Each statement runs on its own; the first failure propagates.
  void Database1AfterConnect(data::Session& session);

  // Where the grid-localisation file is looked for: the host program's folder.
  static QString localizationFile();

  // "DEFAULT COMPANY" as a number; 1 when absent or not a number.
  static double defaultCompany(const QString& value);

 private:
  void DataModuleCreate();
};

extern TDataModule_Library* DataModule_Library;
