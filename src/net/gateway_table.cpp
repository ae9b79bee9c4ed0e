// The ten gateways. The web addresses, hosts and server addresses are ours:
// each service's public host name. Where a gateway once went to a fixed
// numeric server address we use the host name too, because no number we could
// write here is known to belong to the service.
#include "net/gateway_table.h"

#include <string>

// Holds ten gateways as constant data and builds from it the rows the user sees. Two tables share
// one index: this one gives a gateway's web address and name, kGatewayDescriptors gives its hosts,
// form fields, length limit and success phrase. The field arrays feed the descriptors through
// field_list, and query_gateway or form_gateway lays out each entry. The row texts join both
// tables on first use and stay in memory, while load_descriptor hands out copies by the same
// index, so both tables must keep the same order.
const GatewayName kGatewayNames[kGatewayCount] = {
    {"www.navegalia.com", "Navegalia"}, {"www.lycos.es", "Lycos"},       {"www.terra.es", "Terra"},
    {"www.amena.com", "Amena"},         {"www.movistar.es", "Movistar"}, {"www.latinia.com", "Latinia"},
    {"www.gsmbox.com", "Gsmbox"},       {"www.jumpy.es", "Jumpy"},       {"www.gsmnet.es", "GSMnet"},
    {"www.peoplecall.com", "Peoplecall"},
};

namespace {

using V = ValueKind;

// This array and those below need static lifetime, because field_list stores only a pointer and a
// count. Entries go out in the order listed, so moving one changes the request.
constexpr FormField kNavegaliaFields[] = {
    {"tNumber", V::number, ""}, {"nAddress", V::sender, ""}, {"mBody", V::part, ""}};
// The number is split over two fields: for 600123456, res carries ES-0600 and ren carries 123456.
constexpr FormField kLycosFields[] = {
    {"Len", V::fixed, "-30"},     {"res", V::hidden, ""},      {"ren", V::subscriber, ""},
    {"msg", V::part, ""},         {"prg", V::fixed, "1"},      {"SUBMIT.x", V::fixed, "34"},
    {"SUBMIT.y", V::fixed, "21"}};
// V::date is a kind only the form builder takes, so this list cannot move to a query gateway.
constexpr FormField kTerraFields[] = {
    {"telefono", V::number, ""}, {"fecha", V::date, ""}, {"mensaje", V::part, ""}};
constexpr FormField kAmenaFields[] = {
    {"from", V::fixed, ""}, {"cook", V::fixed, "true"}, {"numero", V::number, ""}, {"msg", V::part, ""}};
// The nocache value is not known here; it comes from the page named as prefetch_page in this
// gateway's descriptor, whose hidden_marker is also nocache.
constexpr FormField kMovistarFields[] = {
    {"nocache", V::hidden, ""},  {"confirmacion", V::fixed, "1"}, {"telefono", V::number, ""},
    {"email", V::sender, ""},    {"mensaje_texto", V::part, ""}};
constexpr FormField kLatiniaFields[] = {
    {"app", V::fixed, "static"}, {"entity", V::fixed, "latinia"}, {"division", V::fixed, "home"},
    {"flx", V::fixed, "sendmovil"}, {"q", V::fixed, ""},          {"gsm", V::number, ""},
    {"message", V::part, ""}};
// Prefix and subscriber together make the whole number: 600123456 goes out as prefisso 600 and
// telefono 123456.
constexpr FormField kGsmboxFields[] = {
    {"messaggio", V::part, ""},          {"telefono", V::subscriber, ""},
    {"prefisso", V::prefix, ""},         {"pluto", V::fixed, "pippo"},
    {"imageField3.x", V::fixed, "20"},   {"imageField3.y", V::fixed, "9"}};
constexpr FormField kJumpyFields[] = {
    {"dirSalida", V::fixed, "JspResultadoSMS.jsp"}, {"prefisso", V::prefix, ""},
    {"numero", V::subscriber, ""},                  {"messaggio", V::part, ""},
    {"ip", V::fixed, "www.jumpy.es"}};
// CharCount ignores escaping: an é sent as %E9 counts as one character, not three. The plus in B1
// is an already escaped space, so escaping that value again would change it.
constexpr FormField kGsmnetFields[] = {
    {"pref", V::prefix, ""},      {"tel", V::subscriber, ""}, {"CharCount", V::count, ""},
    {"mensaje", V::part, ""},     {"B1", V::fixed, "Enviar+Mensaje"}};
constexpr FormField kPeoplecallFields[] = {
    {"prefijo", V::prefix, ""},  {"telefono", V::subscriber, ""}, {"CharCount", V::count, ""},
    {"tipo", V::fixed, "sms"},   {"mensaje", V::part, ""},        {"enviar", V::fixed, "Enviar+Mensaje"}};

// The initializer is positional and most members are strings, so a swapped pair still compiles.
// The host is passed twice, as the address to connect to and as the Host header.
constexpr GatewayDescriptor query_gateway(const char* host, const char* referer, const char* path,
                                          int max_chars, FieldList fields, const char* success) {
  return GatewayDescriptor{GatewayKind::query, host, host, referer, path, max_chars, fields, success,
                           false, 0, "", "", "", ""};
}

// Optional steps before the post. Members left out of a braced list keep these defaults, so {3,
// "/sms/", "HC=y"} means no pre-fetch page and no marker.
struct FormSteps {
  int cookie_step = 0;
  const char* cookie_page = "";
  const char* fixed_cookie = "";
  const char* prefetch_page = "";
  const char* hidden_marker = "";
};

constexpr GatewayDescriptor form_gateway(const char* host, const char* referer, const char* path,
                                         int max_chars, FieldList fields, const char* success,
                                         FormSteps steps = {}, bool escape_twice = false) {
  // The order follows GatewayDescriptor, not this parameter list: escape_twice comes before the
  // steps.
  return GatewayDescriptor{GatewayKind::form, host, host, referer, path, max_chars, fields, success,
                           escape_twice, steps.cookie_step, steps.cookie_page, steps.fixed_cookie,
                           steps.prefetch_page, steps.hidden_marker};
}

}  // namespace

// Entry i must describe the gateway named in kGatewayNames[i]. With fewer entries than
// kGatewayCount the rest would be zero-filled, leaving null pointers; more would not compile.
const GatewayDescriptor kGatewayDescriptors[kGatewayCount] = {
    // The form's page is on the portal host, the form on the SMS host.
    query_gateway("sms.navegalia.com", "http://www.navegalia.com/portal/ofiweb/sms/c_01.htm?SmsNavegalia",
                  "/cgi-bin/cgi-nav", 140, field_list(kNavegaliaFields), "correctamente"),
    query_gateway("www.lycos.es", "http://www.lycos.es/service/mensajes/eingabe.html",
                  "/cgi-bin/sms/send_sms3.cgi", 160, field_list(kLycosFields),
                  "El tiempo de entrega del mensaje"),
    form_gateway("www.terra.es", "http://www.terra.es/sms/", "/sms/entrega_sms.cfm", 120,
                 field_list(kTerraFields), "Tu mensaje ha sido enviado correctamente",
                 {3, "/sms/", "HC=y"}),
    form_gateway("sms.amena.com", "http://sms.amena.com/websms/page.html", "/websms/sendsms.html", 130,
                 field_list(kAmenaFields), "éxito", {2, "/websms/", "WEBSMS_TEST_COOKIE=testcookie"}),
    form_gateway("sms.movistar.es", "http://sms.movistar.es/enviar_mensajes.asp",
                 "/confirmacion_envio.asp", 160, field_list(kMovistarFields), "éxito",
                 {1, "/enviar_mensajes.asp", "", "/enviar_mensajes.asp", "nocache"}),
    // No success phrase: any body counts as sent.
    query_gateway("www.latinia.com", "http://www.latinia.com/", "/cgi-bin/unicgi/oracgi", 134,
                  field_list(kLatiniaFields), ""),
    form_gateway("www.gsmbox.com", "http://www.gsmbox.com/freesms/preview.gsmbox",
                 "/freesms/conf_invio.gsmbox", 120, field_list(kGsmboxFields), "éxito"),
    // The cookie page is named but never fetched (the cookie step is 0); the
    // part is escaped twice.
    form_gateway("www.jumpy.es", "http://www.jumpy.es/comunica/sms/830home.htm", "/servlet/SMensajes",
                 130, field_list(kJumpyFields), "Ya hemos", {0, "/comunica/sms/830home.htm"}, true),
    form_gateway("www.gsmnet.es", "http://www.gsmnet.es/envios/input.plx", "/cgi-envios/encola.pl", 140,
                 field_list(kGsmnetFields), "ha sido puesto"),
    // The form's page is on the main web host, the form on the SMS host.
    form_gateway("sms.peoplecall.com", "http://www.peoplecall.com/enviamovil.pl", "/perl/encola.pl", 160,
                 field_list(kPeoplecallFields), "ha sido puesto"),
};

namespace {

// Built once, the first time a text is asked for.
struct GatewayTexts {
  std::string rows[kGatewayCount];
  GatewayTexts() {
    for (int g = 0; g < kGatewayCount; ++g) {
      const std::string name = kGatewayNames[g].name;
      // The comparison comes first because the subtraction is unsigned and would wrap to a huge
      // count for a longer name. Navegalia (9 characters) gets 2 tabs, Peoplecall (10) gets 1, and
      // a name of 11 or more still gets 1.
      const std::size_t tabs = name.size() < kGatewayNameCells ? kGatewayNameCells - name.size() : 1;
      // Starting from a std::string makes each + join text instead of adding pointers. The limit
      // is read from the descriptor, so a changed max_chars also shows in the row.
      rows[g] = std::string(kGatewayNames[g].web_address) + kFieldSeparator + name + std::string(tabs, '\t') +
                "(" + std::to_string(kGatewayDescriptors[g].max_chars) + ")";
    }
  }
};

const GatewayTexts& gateway_texts() {
  // The language runs this initialization once even when threads race here; if it throws, the next
  // call tries again.
  static const GatewayTexts texts;
  return texts;
}

}  // namespace

const std::string& gateway_row_text(int gateway) {
  static const std::string none;
  // Both branches name static strings, so the returned reference stays valid until program exit.
  // An index out of range never reaches the array.
  return gateway >= 0 && gateway < kGatewayCount ? gateway_texts().rows[gateway] : none;
}

// Takes a reference to a stored row, not a temporary string, so the view does not outlive its
// text.
std::string_view gateway_display_text(int gateway) { return item_value(gateway_row_text(gateway)); }

// Copies the whole entry, but its pointers still lead to the static strings and field arrays, so
// the caller frees nothing. A null descriptor also gives -1, and on failure nothing is written.
int load_descriptor(int gateway, GatewayDescriptor* descriptor) {
  if (gateway < 0 || gateway >= kGatewayCount || descriptor == nullptr) return -1;
  *descriptor = kGatewayDescriptors[gateway];
  return 0;
}
