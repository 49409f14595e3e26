// SQL and session routines shared by every subsystem, and the few text routines that go with
// them. The database routines run on "Data_Base" in the caller's session and transaction.
#pragma once
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

// ---------------------------------------------------------------------------------------------
// Text routines (no database)
// ---------------------------------------------------------------------------------------------

// Replaces every occurrence of Procura, scanning from the left; inserted text is never searched
// again. An empty Procura leaves the text as is.
std::string SubstituiTexto(const std::string& Texto, const std::string& Procura,
                           const std::string& Substitui);

// The lines of Texto trimmed and joined by one blank, the result trimmed.
std::string JuntaLinhas(const std::string& Texto);

// Keeps the digits, writes them with 14 digits and punctuates them "99.999.999/9999-99". The
// argument is replaced by the result, which is also returned. EConvertError without digits.
std::string FormataCNPJ(std::string& CNPJ);

// Checks an NF-e access key against the document's fields. Mensagens is empty when the key is
// accepted, else it holds the reasons, each line ending with CR LF. A non-digit where a number
// is read raises EConvertError.
void ConfereChaveAcesso(const std::string& Chave, int UF, const std::string& CNPJ, TDateTime Data,
                        int Modelo, int Serie, int Numero, const std::string& Documento,
                        std::string& Mensagens);

// a when Condicao, read as a Boolean, is true; else b.
Variant IIf(const Variant& Condicao, const Variant& a, const Variant& b);

// The remote-session client name (environment "ClientName") when it looks real, else the
// computer name; upper-cased.
std::string NomeEstacao();
