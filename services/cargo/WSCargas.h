// Client of the transport-management platform's cargo service (interface ICargas): the
// operations, enumerations, arrays and contracts, written once as data under contracts/ and
// registered in the SOAP runtime's registries by RegisterCargasService at library load.
// Nothing in the library calls the service; a caller gets a soap::TSOAPClient for ICargas(),
// builds request contracts with NewCargasObject and reads the result wrapper it answers.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/soap/client.h"
#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"

namespace cargas {

// The namespace hosts, one value per role, and the shipper's segment of the one namespace that
// ends in it. Set before RegisterCargasService; the registration copies the values it uses.
struct TCargasNamespaces {
  std::string ServiceHost = "tempuri.org";
  std::string DataContractHost = "schemas.datacontract.org";
  std::string ArraysHost = "schemas.microsoft.com";
  std::string MessageHost = "schemas.microsoft.com";
  std::string ShipperSegment = "Embarcador";

  std::string Service() const { return "http://" + ServiceHost + "/"; }
  std::string DataContractRoot() const { return "http://" + DataContractHost + "/2004/07/"; }
  std::string Arrays() const { return "http://" + ArraysHost + "/2003/10/Serialization/Arrays"; }
  std::string Message() const { return "http://" + MessageHost + "/Message"; }
  // URI of a namespace written by its dotted name below the data-contract root.
  std::string DataContract(std::string_view dotted) const;
};
TCargasNamespaces& CargasNamespaces();

// Start-up routine: registers ICargas and every type once per load (a load counter makes a
// second call return at once). The shut-down routine only steps the counter back.
void RegisterCargasService();
void FinalizeCargasService();
// The seven slices of type registrations that RegisterCargasService runs in turn.
void RegisterCargasTypes1();
void RegisterCargasTypes2();
void RegisterCargasTypes3();
void RegisterCargasTypes4();
void RegisterCargasTypes5();
void RegisterCargasTypes6();
void RegisterCargasTypes7();
// Slice 1..7 of the type registrations into the given registry.
void RegisterCargasTypes(int slice, soap::TRemotableTypeRegistry& reg);

// The interface's declaration: 101 methods in declaration order.
const soap::TInterfaceInfo& ICargas();
// A contract class (complexType or element class) or a type of the module by its name
// ("CargaIntegracao2", "ArrayOfPedido", "FormaAverbacaoCTE", "string"); raises ESOAPError.
const soap::TClassInfo& CargasClass(std::string_view name);
const soap::TTypeInfo& CargasType(std::string_view name);
// A new, empty contract of the named class.
std::unique_ptr<soap::TRemotable> NewCargasObject(std::string_view className);

}  // namespace cargas
