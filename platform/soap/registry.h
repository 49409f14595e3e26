// The two registries of the SOAP runtime. TInvokableClassRegistry records service interfaces,
// their operations and parameters; TRemotableTypeRegistry records contract classes,
// enumerations, arrays and external property names. Both lock themselves around each
// registration and look-up. Registering again follows the first-registration-wins rules:
// an interface or type already present stays as it is; an operation or parameter is updated.
#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/types.h"

namespace soap {

// Option strings: "[Key="value", Key2="value2"]".
std::string MakeOptions(const std::vector<std::pair<std::string, std::string>>& entries);
// Value of a key, or "" when absent. Raises ESOAPError on a malformed string.
std::string OptionValue(std::string_view options, std::string_view key);

enum class TIntfInvokeOption { ioDefault, ioDocument, ioLiteral, ioHasDefaultSOAPAction, ioHasNamespace, ioSOAP12 };
enum class TObjectMultiRefOption { ocDefault, ocNoMultiRef, ocMultiRef };

// What the interface declaration itself tells (the language's type information): the
// methods in declaration order with their parameter and result types.
struct TParamDecl {
  std::string Name;
  const TTypeInfo* Type = nullptr;
};
struct TMethodDecl {
  std::string Name;
  std::vector<TParamDecl> Params;
  const TTypeInfo* Result = nullptr;
};
struct TInterfaceInfo {
  std::string Name;
  std::string GUID;
  std::vector<TMethodDecl> Methods;
  const TMethodDecl* FindMethod(std::string_view name) const;  // case-insensitive
};

struct TParamEntry {
  std::string Name;
  std::string ExternalName;
  std::string Options;
  int Flags = 0;
};

struct TMethodEntry {
  std::string Name;
  std::string ExternalName;
  std::string Options;
  int Flags = 0;
  std::vector<TParamEntry> Params;  // in registration order
  const TParamEntry* FindParam(std::string_view name) const;
  std::string WireName() const { return ExternalName.empty() ? Name : ExternalName; }
  std::string ReturnName() const;  // the ReturnName option, else "Result"
};

struct TInterfaceEntry {
  const TInterfaceInfo* Info = nullptr;
  std::string Namespace;
  std::string WSDLEncoding;
  std::string Documentation;
  std::string ExternalName;
  std::string DefaultSOAPAction;
  std::vector<TIntfInvokeOption> Options;  // as a set, in insertion order
  std::vector<TMethodEntry> Methods;       // in registration order
  bool Has(TIntfInvokeOption o) const;
  const TMethodEntry* FindMethod(std::string_view name) const;  // case-insensitive
  // The registered ReturnName options joined by ";", or "Result;Return" when there are none.
  std::string ReturnNames() const;
};

class TInvokableClassRegistry {
 public:
  void RegisterInterface(const TInterfaceInfo& intf, const std::string& ns, const std::string& encoding,
                         const std::string& doc, const std::string& extName);
  void RegisterDefaultSOAPAction(const TInterfaceInfo& intf, const std::string& action);
  void RegisterInvokeOptions(const TInterfaceInfo& intf, TIntfInvokeOption option);
  void RegisterMethodInfo(const TInterfaceInfo& intf, const std::string& name, const std::string& extName,
                          const std::string& options, int flags);
  void RegisterParamInfo(const TInterfaceInfo& intf, const std::string& method, const std::string& param,
                         const std::string& extParam, const std::string& options, int flags);

  // A copy of the entry, or nothing when the interface is not registered.
  std::optional<TInterfaceEntry> GetInterface(const TInterfaceInfo& intf) const;
  std::optional<TInterfaceEntry> GetInterface(std::string_view name) const;
  // The SOAP action of an operation: the default pattern with the operation's name in place of
  // "%operationName%", or namespace + "#" + name without a pattern. Raises ESOAPError when the
  // interface is unknown.
  std::string GetActionURIOfMethod(const TInterfaceInfo& intf, const std::string& method) const;
  size_t InterfaceCount() const;

 private:
  TInterfaceEntry* Find(const TInterfaceInfo& intf);
  mutable std::mutex mu_;
  std::vector<TInterfaceEntry> entries_;
};

struct TClassEntry {
  const TClassInfo* Class = nullptr;
  std::string URI;
  std::string Name;
  std::string ExtName;
  bool IsScalar = false;
  TObjectMultiRefOption MultiRef = TObjectMultiRefOption::ocDefault;
  std::string XMLName() const { return ExtName.empty() ? Name : ExtName; }
};

struct TTypeEntry {
  const TTypeInfo* Type = nullptr;
  std::string URI;
  std::string Name;
  std::string ExtName;
  std::string XMLName() const { return ExtName.empty() ? Name : ExtName; }
};

struct TPropNameEntry {
  const TClassInfo* Class = nullptr;
  std::string Prop;
  std::string ExtName;
};

class TRemotableTypeRegistry {
 public:
  void RegisterXSClass(const TClassInfo& cls, const std::string& uri, const std::string& name,
                       const std::string& extName = "", bool isScalar = false,
                       TObjectMultiRefOption multiRef = TObjectMultiRefOption::ocDefault);
  void RegisterXSInfo(const TTypeInfo& type, const std::string& uri, const std::string& name,
                      const std::string& extName = "");
  void RegisterExternalPropName(const TClassInfo& cls, const std::string& prop, const std::string& extName);

  // Namespace and XML type name of a class or type; false when not registered. For a class
  // the first entry of the class counts.
  bool ClassToURI(const TClassInfo& cls, std::string& uri, std::string& xmlName) const;
  bool TypeToURI(const TTypeInfo& type, std::string& uri, std::string& xmlName) const;
  // The first class registered under the namespace and XML type name, or nullptr.
  const TClassInfo* URIToClass(std::string_view uri, std::string_view xmlName) const;
  const TTypeInfo* URIToType(std::string_view uri, std::string_view xmlName) const;
  // The external name or option string of a property, "" when none.
  std::string GetExternalPropName(const TClassInfo& cls, std::string_view prop) const;
  // Namespace and XML name of any type: classes through their class entry, the rest through
  // their type entry; built-in types map to the XML Schema namespace.
  bool InfoToURI(const TTypeInfo& type, std::string& uri, std::string& xmlName) const;

  std::vector<TClassEntry> Classes() const;
  std::vector<TTypeEntry> Types() const;
  std::vector<TPropNameEntry> PropNames() const;

 private:
  mutable std::mutex mu_;
  std::vector<TClassEntry> classes_;
  std::vector<TTypeEntry> types_;
  std::vector<TPropNameEntry> props_;
};

constexpr const char* XMLSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
// XML Schema name of a built-in type ("string", "int", "long", ...), "" for other kinds.
std::string BuiltinXMLName(TypeKind kind);

// The process-wide registries that generated clients fill at load.
TInvokableClassRegistry& InvRegistry();
TRemotableTypeRegistry& RemClassRegistry();

}  // namespace soap
