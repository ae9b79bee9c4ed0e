// The ten gateways. The web addresses, hosts and server addresses are ours:
// each service's public host name. Where a gateway once went to a fixed
// numeric server address we use the host name too, because no number we could
// write here is known to belong to the service.
#include "net/gateway_table.h"

#include "net/form_encoding.h"

const char* const gateway_table[kGatewayTableSize] = {
    "www.navegalia.com\x01Navegalia\t\t(140)",
    "www.lycos.es\x01Lycos\t\t\t\t\t\t(160)",
    "www.terra.es\x01Terra\t\t\t\t\t\t(120)",
    ("www.amena.com\x01" "Amena\t\t\t\t\t\t(130)"),  // split: "\x01A" would be one escape
    "www.movistar.es\x01Movistar\t\t\t(160)",
    "www.latinia.com\x01Latinia\t\t\t\t(134)",
    "www.gsmbox.com\x01Gsmbox\t\t\t\t\t(120)",
    "www.jumpy.es\x01Jumpy\t\t\t\t\t\t(130)",
    "www.gsmnet.es\x01GSMnet\t\t\t\t\t(140)",
    "www.peoplecall.com\x01Peoplecall\t(160)",
};

namespace {

constexpr FormField field(const char* name, int kind, const char* fixed = "") {
  return FormField{name, kind, fixed};
}

// Query gateways leave the form-only members empty.
constexpr GatewayDescriptor query_gateway(const char* server, const char* host, const char* referer,
                                          const char* path, int max_chars, int field_count,
                                          const char* success) {
  return GatewayDescriptor{GatewayKind::query, server, host, referer, path, max_chars, 0, field_count,
                           success, "", "", "", "", {}};
}

constexpr GatewayDescriptor form_gateway(const char* server, const char* host, const char* referer,
                                         const char* path, int max_chars, int cookie_step,
                                         int field_count, const char* success,
                                         const char* cookie_page, const char* fixed_cookie,
                                         const char* prefetch_page, const char* marker) {
  return GatewayDescriptor{GatewayKind::form, server, host, referer, path, max_chars, cookie_step,
                           field_count, success, cookie_page, fixed_cookie, prefetch_page, marker,
                           {}};
}

GatewayDescriptor make_descriptor(int gateway) {
  GatewayDescriptor d{};
  switch (gateway) {
    case 0:  // the form's page is on the portal host, the form on the SMS host
      d = query_gateway("sms.navegalia.com", "sms.navegalia.com",
                        "http://www.navegalia.com/portal/ofiweb/sms/c_01.htm?SmsNavegalia",
                        "/cgi-bin/cgi-nav", 140, 3, "correctamente");
      d.fields[0] = field("tNumber", kValueNumber);
      d.fields[1] = field("nAddress", kValueSender);
      d.fields[2] = field("mBody", kValuePart);
      break;
    case 1:
      d = query_gateway("www.lycos.es", "www.lycos.es", "http://www.lycos.es/service/mensajes/eingabe.html",
                        "/cgi-bin/sms/send_sms3.cgi", 160, 7, "El tiempo de entrega del mensaje");
      d.fields[0] = field("Len", kValueFixed, "-30");
      d.fields[1] = field("res", kValueHidden);
      d.fields[2] = field("ren", kValueSubscriber);
      d.fields[3] = field("msg", kValuePart);
      d.fields[4] = field("prg", kValueFixed, "1");
      d.fields[5] = field("SUBMIT.x", kValueFixed, "34");
      d.fields[6] = field("SUBMIT.y", kValueFixed, "21");
      break;
    case 2:
      d = form_gateway("www.terra.es", "www.terra.es", "http://www.terra.es/sms/", "/sms/entrega_sms.cfm",
                       120, 3, 3, "Tu mensaje ha sido enviado correctamente", "/sms/", "HC=y", "", "");
      d.fields[0] = field("telefono", kValueNumber);
      d.fields[1] = field("fecha", kValueDate);
      d.fields[2] = field("mensaje", kValuePart);
      break;
    case 3:
      d = form_gateway("sms.amena.com", "sms.amena.com", "http://sms.amena.com/websms/page.html",
                       "/websms/sendsms.html", 130, 2, 4, "éxito", "/websms/",
                       "WEBSMS_TEST_COOKIE=testcookie", "", "");
      d.fields[0] = field("from", kValueFixed, "");
      d.fields[1] = field("cook", kValueFixed, "true");
      d.fields[2] = field("numero", kValueNumber);
      d.fields[3] = field("msg", kValuePart);
      break;
    case 4:
      d = form_gateway("sms.movistar.es", "sms.movistar.es", "http://sms.movistar.es/enviar_mensajes.asp",
                       "/confirmacion_envio.asp", 160, 1, 5, "éxito", "/enviar_mensajes.asp", "",
                       "/enviar_mensajes.asp", "nocache");
      d.fields[0] = field("nocache", kValueHidden);
      d.fields[1] = field("confirmacion", kValueFixed, "1");
      d.fields[2] = field("telefono", kValueNumber);
      d.fields[3] = field("email", kValueSender);
      d.fields[4] = field("mensaje_texto", kValuePart);
      break;
    case 5:  // no success phrase: any body counts as sent
      d = query_gateway("www.latinia.com", "www.latinia.com", "http://www.latinia.com/",
                        "/cgi-bin/unicgi/oracgi", 134, 7, "");
      d.fields[0] = field("app", kValueFixed, "static");
      d.fields[1] = field("entity", kValueFixed, "latinia");
      d.fields[2] = field("division", kValueFixed, "home");
      d.fields[3] = field("flx", kValueFixed, "sendmovil");
      d.fields[4] = field("q", kValueFixed, "");
      d.fields[5] = field("gsm", kValueNumber);
      d.fields[6] = field("message", kValuePart);
      break;
    case 6:
      d = form_gateway("www.gsmbox.com", "www.gsmbox.com", "http://www.gsmbox.com/freesms/preview.gsmbox",
                       "/freesms/conf_invio.gsmbox", 120, 0, 6, "éxito", "", "", "", "");
      d.fields[0] = field("messaggio", kValuePart);
      d.fields[1] = field("telefono", kValueSubscriber);
      d.fields[2] = field("prefisso", kValuePrefix);
      d.fields[3] = field("pluto", kValueFixed, "pippo");
      d.fields[4] = field("imageField3.x", kValueFixed, "20");
      d.fields[5] = field("imageField3.y", kValueFixed, "9");
      break;
    case 7:  // the cookie page is named but never fetched: the cookie step is 0
      d = form_gateway("www.jumpy.es", "www.jumpy.es", "http://www.jumpy.es/comunica/sms/830home.htm",
                       "/servlet/SMensajes", 130, 0, 5, "Ya hemos", "/comunica/sms/830home.htm", "", "",
                       "");
      d.fields[0] = field("dirSalida", kValueFixed, "JspResultadoSMS.jsp");
      d.fields[1] = field("prefisso", kValuePrefix);
      d.fields[2] = field("numero", kValueSubscriber);
      d.fields[3] = field("messaggio", kValuePart);
      d.fields[4] = field("ip", kValueFixed, "www.jumpy.es");
      break;
    case 8:
      d = form_gateway("www.gsmnet.es", "www.gsmnet.es", "http://www.gsmnet.es/envios/input.plx",
                       "/cgi-envios/encola.pl", 140, 0, 5, "ha sido puesto", "", "", "", "");
      d.fields[0] = field("pref", kValuePrefix);
      d.fields[1] = field("tel", kValueSubscriber);
      d.fields[2] = field("CharCount", kValueCount);
      d.fields[3] = field("mensaje", kValuePart);
      d.fields[4] = field("B1", kValueFixed, "Enviar+Mensaje");
      break;
    case 9:  // the form's page is on the main web host, the form on the SMS host
      d = form_gateway("sms.peoplecall.com", "sms.peoplecall.com", "http://www.peoplecall.com/enviamovil.pl",
                       "/perl/encola.pl", 160, 0, 6, "ha sido puesto", "", "", "", "");
      d.fields[0] = field("prefijo", kValuePrefix);
      d.fields[1] = field("telefono", kValueSubscriber);
      d.fields[2] = field("CharCount", kValueCount);
      d.fields[3] = field("tipo", kValueFixed, "sms");
      d.fields[4] = field("mensaje", kValuePart);
      d.fields[5] = field("enviar", kValueFixed, "Enviar+Mensaje");
      break;
    default:
      break;
  }
  // Unused field slots stay valid empty texts.
  for (int i = d.field_count; i < kMaxFormFields; ++i) d.fields[i] = field("", kValueFixed);
  return d;
}

}  // namespace

int load_descriptor(int gateway, GatewayDescriptor* descriptor) {
  if (gateway < 0 || gateway >= kGatewayTableSize || descriptor == nullptr) return -1;
  *descriptor = make_descriptor(gateway);
  return 0;
}
