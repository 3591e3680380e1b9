// Recoding the classifier keys stored in works after a classifier file was
// renumbered: through the table "clf_conv.ini" in the open work (command 226)
// or in every work of a folder (command 234, with the log "protocol.out").
#pragma once
#include <string>
#include <vector>

class TObject;
class TOvMDIClient;

// The table, read where "orvena.ini" is.
inline constexpr const char* RecodeTableName = "clf_conv.ini";
// The batch log, in the current directory, only ever appended to.
inline constexpr const char* RecodeLogName = "protocol.out";

// Replaces every stored key of the objects that the table maps to a new one.
// A key without an entry, or with the value -1, keeps its value.
void RecodeClassifiers(const std::vector<TObject*>& objects);
// The open work's objects; 0.
int RecodeClassifiers(TOvMDIClient* client);

// The two passwords, settings of "orvena.ini" (section "recode", keys
// "password" and "batchpassword") with the delivered values as defaults.
std::string RecodePassword();
std::string BatchRecodePassword();

// "Перекодировать классификаторы...": the password, then the open work.
void CmRecodeClassifiers(TOvMDIClient* client);
// The batch over the works a mask names, with the log.
void CmBatchRecode(TOvMDIClient* client);
