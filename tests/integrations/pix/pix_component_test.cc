/*
 * Checks the PIX component without any bank: the BR Code text it builds, how it normalises
 * receiver data, what it logs and how it links to a PSP. Expected payloads are assembled with Tlv
 * and WithCrc, whose checksum comes from a separate Crc, so an error in the library's own checksum
 * cannot hide itself. ProblemasBrCode works the other way, taking a finished payload apart and
 * listing what is wrong with it. Log checks capture lines through the QuandoGravarLog event or
 * read the log file back. Each test makes its own component, so they need no order among
 * themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "integrations/pix/br_code.h"
#include "integrations/pix/pix_cd_loc.h"
#include "integrations/pix/pix_cd_psp.h"
#include "integrations/pix/pix_facade.h"
#include "integrations/pix/psp_itau.h"

namespace {

// Computed here independently of the builder: bit by bit over the message, MSB first.
uint16_t Crc(const std::string& s) {
  // The register starts with all ones, the polynomial is 0x1021, and nothing is reflected or
  // inverted at the end. Changing any of these breaks the check value 0x29B1 for "123456789".
  uint32_t reg = 0xFFFF;
  for (unsigned char byte : s)
    for (int bit = 7; bit >= 0; --bit) {
      // The top bit must be read before the shift drops it. Comparing it with the incoming bit
      // avoids having to append sixteen zero bits to the message.
      bool in = (byte >> bit) & 1, top = (reg >> 15) & 1;
      reg = (reg << 1) & 0xFFFF;
      if (in != top) reg ^= 0x1021;
    }
  return static_cast<uint16_t>(reg);
}
// Builds one field as ID, two-digit length and value: Tlv("53", "986") gives "5303986". The length
// counts bytes, and the buffer holds two digits and the terminator, so a value may have at most 99
// bytes. Templates are made by nesting calls.
std::string Tlv(const std::string& id, const std::string& v) {
  char len[3];
  snprintf(len, sizeof len, "%02zu", v.size());
  return id + len + v;
}
std::string WithCrc(std::string p) {
  // The checksum field's own ID and length are part of what is summed, so they go in before Crc
  // runs. The result is padded to four capital hex digits to agree with the length 04.
  p += "6304";
  char c[5];
  snprintf(c, sizeof c, "%04X", Crc(p));
  return p + c;
}

// Holds the library's function and the local Crc to the same known value, which is what lets the
// other tests rely on the local one.
TEST(BrCode, CrcIsTheCcittFalseOfThePayload) {
  EXPECT_EQ(CRC16CCITT("123456789"), 0x29B1);
  EXPECT_EQ(Crc("123456789"), 0x29B1);
}

// Pins what is left out: a zero amount gives no field 54, an empty description no subfield 02, and
// an empty transaction id becomes "***". Template 26 has length 58: 18 characters for the domain
// field and 40 for the 36-character key with its header.
TEST(BrCode, StaticPayloadMatchesThePublishedExample) {
  TPixCDLoc pix;
  pix.Recebedor().SetNome("Fulano de Tal");
  pix.Recebedor().SetCidade("BRASILIA");
  EXPECT_EQ(pix.GerarQRCodeEstatico("123e4567-e12b-12d1-a456-426655440000", Currency{}, "", ""),
            "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
            "5913Fulano de Tal6008BRASILIA62070503***63041D3D");
}

TEST(BrCode, PayloadsCarryTheirFieldsAndAValidCrc) {
  TPixCDLoc pix;
  pix.Recebedor().SetNome("Frigorífico São João");
  pix.Recebedor().SetCidade("Goiânia");
  pix.Recebedor().SetCEP("74000-100");
  // Accents are dropped, the CEP keeps its digits only, and 1234.5 is written as 1234.50 with a
  // point and two decimals.
  std::string stat = pix.GerarQRCodeEstatico("fin@frigo.com.br", Currency::FromDouble(1234.5), "Boleto 77", "TX1");
  EXPECT_EQ(stat, WithCrc(Tlv("00", "01") +
                          Tlv("26", Tlv("00", "br.gov.bcb.pix") + Tlv("01", "fin@frigo.com.br") + Tlv("02", "Boleto 77")) +
                          Tlv("52", "0000") + Tlv("53", "986") + Tlv("54", "1234.50") + Tlv("58", "BR") +
                          Tlv("59", "Frigorifico Sao Joao") + Tlv("60", "Goiania") + Tlv("61", "74000100") +
                          Tlv("62", Tlv("05", "TX1"))));
  // The scheme is removed from the location, which goes into subfield 25 of template 26 where a
  // static payload has its key in 01. Field 01 with the value 12 marks the payload as dynamic.
  std::string dyn = pix.GerarQRCodeDinamico("https://pix.example.com/qr/v2/abc");
  EXPECT_EQ(dyn, WithCrc(Tlv("00", "01") + Tlv("01", "12") +
                         Tlv("26", Tlv("00", "br.gov.bcb.pix") + Tlv("25", "pix.example.com/qr/v2/abc")) +
                         Tlv("52", "0000") + Tlv("53", "986") + Tlv("58", "BR") + Tlv("59", "Frigorifico Sao Joao") +
                         Tlv("60", "Goiania") + Tlv("61", "74000100") + Tlv("62", Tlv("05", "***"))));
}

// What a payer's app checks in a BR Code, written from the Central Bank's rules: ID/length/value
// fields (in the payload and in its templates 26 and 62), printable ASCII only, the merchant
// name (1 to 25) and city (1 to 15), an amount of at most 13, a reference label of "***" or up
// to 25 letters and digits ("***" in a dynamic payload), and the CRC at the end.
std::vector<std::string> ProblemasBrCode(const std::string& p) {
  std::vector<std::string> erros;
  // Splits text into a map from ID to value. For "5303986" it reads length 3 at offset 2, stores
  // "986" under "53" and moves on by 7. On a malformed field it records the problem and returns
  // what it had read so far; a repeated ID keeps its last value.
  auto campos = [&](const std::string& t, const char* onde) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < t.size()) {
      // The size test comes first so that the two length characters exist when they are read, and
      // the digit tests keep stoi from throwing.
      if (i + 4 > t.size() || !isdigit(static_cast<unsigned char>(t[i + 2])) ||
          !isdigit(static_cast<unsigned char>(t[i + 3]))) {
        erros.push_back(std::string("bad field header in ") + onde);
        break;
      }
      size_t n = static_cast<size_t>(std::stoi(t.substr(i + 2, 2)));
      // Without this check substr would quietly return a shortened value and the overrun would go
      // unnoticed.
      if (i + 4 + n > t.size()) {
        erros.push_back(std::string("field runs past the end of ") + onde);
        break;
      }
      out[t.substr(i, 2)] = t.substr(i + 4, n);
      i += 4 + n;
    }
    return out;
  };
  // A UTF-8 accented letter has bytes above 0x7E, so a name that kept its accents is caught here.
  // One report is enough, hence the break.
  for (unsigned char c : p)
    if (c < 0x20 || c > 0x7E) {
      erros.push_back("character outside printable ASCII");
      break;
    }
  // Eight characters are "6304" and its four digits. Returning here keeps the substr calls below
  // from starting before the beginning of a short payload.
  if (p.size() < 8 || p.compare(p.size() - 8, 4, "6304") != 0) {
    erros.push_back("no CRC field at the end");
    return erros;
  }
  char crc[5];
  // Sums everything but the last four characters, so the "6304" header is included, as in WithCrc.
  snprintf(crc, sizeof crc, "%04X", Crc(p.substr(0, p.size() - 4)));
  if (p.substr(p.size() - 4) != crc) erros.push_back("wrong CRC");
  auto f = campos(p, "the payload");
  // Reports a missing field in the same way as one of the wrong size. Sizes are bytes, which equal
  // characters once the ASCII check has passed.
  auto tamanho = [&](const char* id, size_t min, size_t max) {
    auto it = f.find(id);
    if (it == f.end() || it->second.size() < min || it->second.size() > max)
      erros.push_back(std::string("field ") + id + " missing or out of its limits");
  };
  tamanho("59", 1, 25);
  tamanho("60", 1, 15);
  // The amount is optional, so its size is checked only when the field is there.
  if (f.count("54")) tamanho("54", 1, 13);
  // Indexing a missing field yields an empty string, which splits into an empty map. An absent
  // template is therefore reported as a missing domain and causes no failure here.
  auto conta = campos(f["26"], "field 26");
  if (conta["00"] != "br.gov.bcb.pix") erros.push_back("field 26 without the PIX domain");
  std::string ref = campos(f["62"], "field 62")["05"];
  // A payload without field 01 counts as static, and its label may then also be letters and
  // digits.
  bool dinamico = f["01"] == "12";
  bool alfanumerico = !ref.empty() && ref.size() <= 25 &&
                      std::all_of(ref.begin(), ref.end(), [](char c) { return isalnum(static_cast<unsigned char>(c)); });
  if (dinamico ? ref != "***" : !(ref == "***" || alfanumerico)) erros.push_back("reference label " + ref);
  return erros;
}

// Every payload the library emits is a valid BR Code whatever the receiver's data: name and
// city are cut to their fields and freed of accents and control characters, and a dynamic
// payload's reference label is "***" (its transaction id lives at its location).
TEST(BrCode, EveryPayloadIsValidWhateverTheReceiversData) {
  // At 32 characters the id is too long for a static payload's label, so it also serves below as
  // an invalid static id.
  const std::string txid = NovoTxId();
  ASSERT_EQ(txid.size(), 32u);
  TConfiguracaoPix cfg;
  cfg.RecebedorNome = "  Frigorífico Irmãos Gonçalves Ltda";
  cfg.RecebedorCidade = "São José dos Campos";
  cfg.RecebedorCEP = "12.245-000";
  TCobranca cob;
  cob.QR_IDLOCATION = "77";
  cob.QR_LOCATION = "pix.example.com/qr/v2/cob" + txid;
  cob.QR_TXID = txid;
  // The stored location's text, built from the raw settings without any request.
  const TDadosQrCode local = MontarQrCodeLocationPix(cfg, cob);
  EXPECT_THAT(ProblemasBrCode(local.QrCode), ::testing::IsEmpty()) << local.QrCode;
  // The name is trimmed, freed of accents and cut at 25 characters, which ends it at "Goncal"; the
  // city is cut at 15, ending at "Ca".
  EXPECT_THAT(local.QrCode, ::testing::HasSubstr(Tlv("59", "Frigorifico Irmaos Goncal") +
                                                 Tlv("60", "Sao Jose dos Ca") + Tlv("61", "12245000") +
                                                 Tlv("62", Tlv("05", "***"))));
  // The real transaction id travels beside the payload, whose label shows only "***".
  EXPECT_EQ(local.IdTX, txid);

  TPixCDLoc pix;
  pix.Recebedor().SetNome("Frigo\r\nNorte");  // the receiver keeps line breaks
  pix.Recebedor().SetCidade(cfg.RecebedorCidade);
  const std::string reaproveitada = ReaproveitarCobrancaPix(cob, pix).QrCode;
  ASSERT_FALSE(reaproveitada.empty());
  for (const std::string& payload :
       {reaproveitada, pix.GerarQRCodeDinamico(cob.QR_LOCATION, txid, Currency::FromDouble(1500.26)),
        pix.GerarQRCodeEstatico("fin@frigo.com.br", Currency::FromDouble(10), "Pedido nº 12", "PED12")}) {
    EXPECT_THAT(ProblemasBrCode(payload), ::testing::IsEmpty()) << payload;
    // Carriage return and line feed each become a blank, hence the two blanks between the words.
    EXPECT_THAT(payload, ::testing::HasSubstr(Tlv("59", "Frigo  Norte")));
  }
  // A static payload's transaction id must fit its field: up to 25 letters and digits.
  for (const std::string& invalido : {txid, std::string("PED-12")}) {
    try {
      pix.GerarQRCodeEstatico("fin@frigo.com.br", Currency{}, "", invalido);
      ADD_FAILURE() << invalido;
    } catch (const EPagPixException& e) {
      EXPECT_EQ(e.Message(), "TxId de QR Code estático inválido (até 25 letras e algarismos): " + invalido);
    }
  }
  // Nothing left of a name or a city: no payload.
  cfg.RecebedorNome = "   ";
  EXPECT_THROW(MontarQrCodeLocationPix(cfg, cob), EPagPixException);
}

// Credentials are masked in the log both as form fields and as JSON members.
TEST(PixComponent, TheClientSecretIsMaskedAsAFormFieldAndAsAJsonMember) {
  TPixCDLoc pix;
  std::vector<std::string> seen;
  // The event receives text that is already masked, so a handler never gets the secret to see.
  pix.QuandoGravarLog = [&](const std::string& l, bool&) { seen.push_back(l); };
  pix.RegistrarLog("grant_type=client_credentials&client_secret=s3gr3d0&scope=cob", 1);
  // The blank before the colon checks that JSON matching tolerates spacing. The client_id must
  // come through unmasked.
  pix.RegistrarLog(R"({"client_id": "c1", "client_secret" : "s3gr3d0", "access_token":"t0k3n"})", 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "grant_type=client_credentials&client_secret=********&scope=cob");
  EXPECT_EQ(seen[1], R"({"client_id": "c1", "client_secret" : "********", "access_token":"********"})");
}

TEST(PixComponent, StartsWithItsDefaults) {
  TPixCDLoc pix;
  EXPECT_EQ(pix.TimeOut(), 90000);
  EXPECT_EQ(pix.NivelLog(), 1);
  EXPECT_EQ(pix.Ambiente(), TPagPixCDAmbienteLoc::ambTeste);
  EXPECT_TRUE(pix.ArqLOG().empty());
  // No PSP is linked at the start, so calls that need one raise until SetPSP or SetPagPixCD is
  // used.
  EXPECT_EQ(pix.PSP(), nullptr);
}

TEST(PixComponent, ReceiverSettersNormalise) {
  TPagPixRecebedor r;
  r.SetNome("  José da Silva Comércio de Carnes e Derivados ");
  // Outer blanks go first and the cut at 25 characters comes after: "Jose da Silva Comercio de" is
  // exactly 25 long.
  EXPECT_EQ(r.Nome(), "Jose da Silva Comercio de");
  r.SetCidade("São José dos Campos");
  EXPECT_EQ(r.Cidade(), "Sao Jose dos Ca");
  r.SetNome("Ñandú Øster × Þór");
  // Letters without a plain base form map to a lookalike, one for one: the slashed O becomes a
  // zero, the multiplication sign an x and the thorn a b.
  EXPECT_EQ(r.Nome(), "Nandu 0ster x bor");
  r.SetCEP("12.245-000");
  EXPECT_EQ(r.CEP(), "12245000");
  r.SetUF(" sp ");
  // The state code is trimmed but keeps the case it was given, while the error message further
  // down shows it in capitals.
  EXPECT_EQ(r.UF(), "sp");
  r.SetUF("");
  EXPECT_EQ(r.UF(), "");

  r.SetUF("MG");
  try {
    r.SetUF("xx");
    FAIL();
  } catch (const EPagPixException& e) {
    EXPECT_EQ(e.Message(), "UF inválido: XX");
  }
  // A rejected value must leave the previous one in place.
  EXPECT_EQ(r.UF(), "MG");

  struct {
    int mcc;
    // The cases sit on the edges of the accepted range: 100 and 9999 pass, 99 and 10000 do not,
    // and 0 is accepted besides.
    bool ok;
  } mccs[] = {{0, true}, {100, true}, {9999, true}, {99, false}, {10000, false}, {-1, false}};
  for (auto c : mccs) {
    // A known value is set before each case, so a rejected code can be seen to have changed
    // nothing.
    r.SetCodCategoriaComerciante(5000);
    if (c.ok) {
      r.SetCodCategoriaComerciante(c.mcc);
      EXPECT_EQ(r.CodCategoriaComerciante(), c.mcc);
    } else {
      EXPECT_THROW(r.SetCodCategoriaComerciante(c.mcc), EPagPixException) << c.mcc;
      EXPECT_EQ(r.CodCategoriaComerciante(), 5000);
    }
  }
}

// Reads in binary mode so that line ends and Windows-1252 bytes arrive unchanged. A file that does
// not exist reads as an empty string, which the log level test relies on.
std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PixComponent, PayloadErrorsAreCollectedLoggedAndRaised) {
  TPixCDLoc pix;
  std::vector<std::string> seen;
  pix.QuandoGravarLog = [&](const std::string& l, bool&) { seen.push_back(l); };
  try {
    // All checks run before the exception is raised, so one message lists every problem, each
    // closed by a line break. An empty key yields two of them: not given and invalid.
    pix.GerarQRCodeEstatico("", Currency{}, "", "");
    FAIL();
  } catch (const EPagPixException& e) {
    EXPECT_EQ(e.Message(),
              "Nome do Recebedor não informado\r\nCidade do Recebedor não informada\r\n"
              "Chave Pix não informada\r\nChave Pix inválida\r\n");
  }
  // Two lines are expected: the call with its arguments, then the exception.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "GerarQRCodeEstatico( 0, , ,  )");
  EXPECT_EQ(seen[1].rfind("EPagPixException: Nome do Recebedor", 0), 0u);
  try {
    // This overload takes no key, so it needs a linked PSP and fails without one.
    pix.GerarQRCodeEstatico(Currency::FromDouble(10.5));
    FAIL();
  } catch (const EPagPixException& e) {
    EXPECT_EQ(e.Message(), "Componente PagPSP não atribuido");
  }
  pix.Recebedor().SetNome("A");
  pix.Recebedor().SetCidade("B");
  // Lines logged so far are dropped so that the first entry is the call under test.
  seen.clear();
  pix.GerarQRCodeDinamico("loc/1");
  EXPECT_EQ(seen.at(0), "GerarQRCodeDinamico( loc/1 )");
  seen.clear();
  pix.GerarQRCodeDinamico("loc/1", "TX", Currency::FromDouble(10.5));
  EXPECT_EQ(seen.at(0), "GerarQRCodeDinamico( loc/1, TX, 10.5 )");
}

TEST(PixComponent, LogLevelGatesTheFileButNotTheEvent) {
  std::string path = ::testing::TempDir() + "/pix-log-level.log";
  // A log left by an earlier run would spoil the check for an empty file.
  std::remove(path.c_str());
  TPixCDLoc pix;
  pix.SetArqLOG(path);
  pix.SetNivelLog(0);
  int seen = 0;
  pix.QuandoGravarLog = [&](const std::string&, bool&) { ++seen; };
  pix.RegistrarLog("nivel um", 1);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(ReadFile(path), "");

  pix.SetNivelLog(1);
  pix.RegistrarLog("Ação registrada", 1);
  // The file level is 1, so a line of level 2 is not written.
  pix.RegistrarLog("nivel dois", 2);
  std::string file = ReadFile(path);
  // The text goes in as UTF-8 and is stored with one byte per accented letter.
  EXPECT_NE(file.find(" - A\xE7\xE3o registrada\r\n"), std::string::npos);  // Windows-1252
  EXPECT_EQ(file.find("nivel dois"), std::string::npos);
  // dd/mm/yy hh:nn:ss:zzz - text
  EXPECT_TRUE(file.size() > 24 && file[2] == '/' && file[5] == '/' && file[8] == ' ' && file[11] == ':' &&
              file[17] == ':' && file.substr(21, 3) == " - ")
      << file;

  // A handler that sets its flag has dealt with the line itself, and the file is then skipped.
  pix.QuandoGravarLog = [](const std::string&, bool& tratado) { tratado = true; };
  pix.RegistrarLog("tratado", 1);
  EXPECT_EQ(ReadFile(path).find("tratado"), std::string::npos);

  pix.QuandoGravarLog = nullptr;
  // A log that cannot be opened must not disturb the operation being logged.
  pix.SetArqLOG("/nonexistent-dir/x.log");
  EXPECT_NO_THROW(pix.RegistrarLog("sem pasta", 1));
}

TEST(PixComponent, LinksTwoWayFromEitherSideAndForgetsAFreedPartner) {
  // The event holds a reference to this vector, so it is declared before the component and
  // outlives it.
  std::vector<std::string> seen;
  auto pix = std::make_unique<TPixCDLoc>();
  pix->QuandoGravarLog = [&](const std::string& l, bool&) { seen.push_back(l); };
  auto psp = std::make_unique<TPixCDPSPItau>();
  psp->SetName("PSPItau");
  psp->SetPagPixCD(pix.get());
  EXPECT_EQ(pix->PSP(), psp.get());
  EXPECT_EQ(seen, (std::vector<std::string>{"Atribuindo PSP: TPixCDPSPItau, Nome: PSPItau"}));

  auto other = std::make_unique<TPixCDPSPItau>();
  seen.clear();
  pix->SetPSP(other.get());
  EXPECT_EQ(psp->PagPixCD(), nullptr);
  EXPECT_EQ(other->PagPixCD(), pix.get());
  // Replacing a partner logs three lines: the new PSP, Nil as the old link is dropped, and the new
  // PSP again.
  EXPECT_EQ(seen, (std::vector<std::string>{"Atribuindo PSP: TPixCDPSPItau, Nome: ", "Atribuindo PSP: Nil",
                                            "Atribuindo PSP: TPixCDPSPItau, Nome: "}));

  seen.clear();
  // Destroying the PSP first must clear the component's pointer to it, or the next use would reach
  // freed memory.
  other.reset();
  EXPECT_EQ(pix->PSP(), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Removendo PSP: TPixCDPSPItau, Nome: "}));

  pix->SetPSP(psp.get());
  // Now the component goes first. The PSP's pointer is cleared, so PrepararHTTP raises and does
  // not touch the destroyed object.
  pix.reset();
  EXPECT_EQ(psp->PagPixCD(), nullptr);
  EXPECT_THROW(psp->PrepararHTTP(), EPagPixException);
}

}  // namespace
