#include "core/command_line.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "base/parse_int.h"
#include "base/text_encoding.h"
#include "net/own_gateways.h"
#include "net/socket_layer.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {

constexpr const char* kUsage =
    "Uso: vorlix -t <num_telefono> -m <fichero_de_mensaje.txt> [-d] [-r] [-ph <proxyhost> -pp <proxyport>]\n";

constexpr const char* kHelp =
    "Envía un SMS a un móvil español a través de los formularios web de diez servicios,\n"
    "probándolos por orden hasta que uno lo acepta, o, con -g, por una pasarela SMS propia\n"
    "definida en pasarelas.txt (una caja sendsms o una plantilla HTTP); los mensajes\n"
    "largos van en partes.\n"
    "  -t <num_telefono>   el número del destinatario: nueve dígitos\n"
    "  -m <fichero>        el mensaje: sus 998 primeros caracteres, en Windows-1252, UTF-8\n"
    "                      o UTF-16; el salto de línea final no cuenta\n"
    "  -d                  numera las partes: \"(1/3)\", \"(2/3)\", ...\n"
    "  -r                  envía las partes de la última a la primera\n"
    "  -ph <proxyhost> -pp <proxyport>   a través de un proxy HTTP\n"
    "  -g <pasarela>       sólo por esa pasarela propia de pasarelas.txt, en la carpeta\n"
    "                      de trabajo (un blanco del nombre se escribe _)\n"
    "  -h, --help          esta ayuda\n"
    "  --version           la versión\n"
    "Estado de salida: 0 enviado, 1 nada enviado, 3 enviado en parte, 2 línea rechazada.\n"
    "Cada intento queda en log.html; la última respuesta, en respuesta.html.\n";

constexpr const char* kVersionLine = "vorlix 2.0\n";

constexpr const char* kNoWindowHere =
    "vorlix: la ventana del programa es la de vorlix.exe (en Windows o con Wine); vea vorlix --help\n";

void print_text(const char* text) { platform::console_write(text, std::strlen(text)); }

// Splits at runs of spaces; only the space separates. At most max_tokens.
int split_tokens(const char* line, std::string_view* tokens, int max_tokens) {
  int count = 0;
  const char* p = line;
  while (count < max_tokens) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const char* start = p;
    while (*p != '\0' && *p != ' ') ++p;
    tokens[count++] = std::string_view(start, static_cast<std::size_t>(p - start));
  }
  return count;
}

bool all_digits(std::string_view value) {
  for (char c : value) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool takes_value(std::string_view option) {
  return option == "-t" || option == "-m" || option == "-ph" || option == "-pp" || option == "-g";
}

// Whether "-g" stands where an option does among the line's first tokens.
bool names_a_gateway(const char* line) {
  std::string_view tokens[kMaxTokens + 2];
  const int count = split_tokens(line, tokens, kMaxTokens + 2);
  for (int i = 0; i < count; ++i) {
    if (tokens[i] == "-g") return true;
    if (takes_value(tokens[i])) ++i;
  }
  return false;
}

// gateway_name (if given) gets the value of "-g"; with that option the line
// may hold its two tokens more.
int scan_command_line(const char* line, SendJob* job, void (*out)(const char* text), bool* proxy_unusable,
                      std::string* gateway_name, int max_tokens, bool* usage_shown) {
  // The error and the usage in one piece: one write for both.
  const auto fail = [out, usage_shown](const char* text, bool usage) {
    out(usage ? (std::string(text) + kUsage).c_str() : text);
    *usage_shown = usage;
    return -1;
  };
  std::string_view tokens[kMaxTokens + 2];
  const int count = split_tokens(line, tokens, max_tokens);

  *job = SendJob{};
  bool proxy_too_long = false;
  bool have_phone = false;
  bool have_message = false;
  for (int i = 0; i < count; ++i) {
    const std::string_view option = tokens[i];
    if (!takes_value(option)) {
      if (option == "-d") job->numbering = 1;
      if (option == "-r") job->reversed = 1;
      continue;  // anything else is ignored
    }
    if (i + 1 >= count) return fail("ERROR: Formato incorrecto\n", true);
    const std::string value(tokens[++i]);
    if (option == "-t") {
      if (value[0] == '-') return fail("ERROR: Formato incorrecto\n", true);
      if (value.size() != 9) return fail("ERROR: El telefono debe ser de 9 dígitos\n", true);
      if (!all_digits(value)) return fail("ERROR: El telefono debe ser de 9 dígitos, todo dígitos\n", true);
      copy_field(job->phone, value.c_str());
      have_phone = true;
    } else if (option == "-m") {
      const MessageFileResult read = read_message_text(value.c_str(), job->text, kMessageFileLimit + 1);
      if (read == MessageFileResult::unreadable) {
        return fail("ERROR: No se puede abrir el fichero de texto que contiene el mensaje\n", true);
      }
      if (read == MessageFileResult::holds_nul) {
        return fail("ERROR: El fichero del mensaje contiene bytes nulos: no es un texto "
                    "(un fichero UTF-16 debe empezar con su marca de orden de bytes)\n",
                    true);
      }
      have_message = true;
    } else if (option == "-g") {
      if (value[0] == '-') return fail("ERROR: Formato incorrecto\n", true);
      if (gateway_name != nullptr) *gateway_name = value;
    } else if (option == "-ph") {
      if (value[0] == '-') return fail("ERROR: Formato incorrecto\n", true);
      // Cut to its field the name could be another host that resolves.
      proxy_too_long = value.size() >= sizeof job->proxy_host;
      copy_field(job->proxy_host, value.c_str());
    } else {
      job->proxy_port = parse_leading_int(value.c_str());
    }
  }
  if (!have_phone || !have_message) {
    return fail("ERROR: Al menos se debe especificar un número de teléfono y un mensaje a mandar\n", true);
  }
  if (proxy_unusable != nullptr) *proxy_unusable = proxy_too_long;
  for (int i = 0; i < kGatewayCount; ++i) job->servers[i] = i;
  job->server_count = kGatewayCount;
  job->sender_address[0] = '\0';
  job->outbox_id = 0;
  job->console = 1;
  return 0;
}

// The gateways' names as "-g" takes them (a blank typed as "_").
std::string typed_names(const OwnGateways& own) {
  std::string names;
  for (int i = 0; i < own.count; ++i) {
    if (i > 0) names += ", ";
    for (const char* c = own.items[i].name; *c != '\0'; ++c) names += *c == ' ' ? '_' : *c;
  }
  return names;
}

void say(const SenderServices& services, const std::string& text) { services.write_console(text.data(), text.size()); }

// After a refused line's usage: "-g" and the gateways the folder defines, so
// that a user who has some learns how to send through them. Nothing when the
// folder defines none.
void tell_own_gateways(const SenderServices& services) {
  std::unique_ptr<OwnGateways> own(new (std::nothrow) OwnGateways);
  if (own == nullptr) return;
  load_own_gateways(kOwnGatewaysFileName, own.get(), {});
  if (own->count == 0) return;
  say(services, "Con -g <pasarela>, por una pasarela propia de " + std::string(kOwnGatewaysFileName) + ": " +
                    typed_names(*own) + "\n");
}

}  // namespace

int build_job_from_command_line(const char* line, SendJob* job, void (*out)(const char* text),
                                bool* proxy_unusable, std::string* gateway_name, bool* usage_shown) {
  bool shown = false;
  if (usage_shown == nullptr) usage_shown = &shown;
  *usage_shown = false;
  try {
    // Without "-g" the line is read exactly as before: its first 11 tokens.
    const int max_tokens = names_a_gateway(line) ? kMaxTokens + 2 : kMaxTokens;
    std::string name;
    const int result = scan_command_line(line, job, out, proxy_unusable, &name, max_tokens, usage_shown);
    if (gateway_name != nullptr) *gateway_name = result == 0 ? name : std::string();
    return result;
  } catch (const std::bad_alloc&) {
    out("ERROR: Memoria Insuficiente");
    return -1;
  }
}

bool answer_native_command(const char* line, void (*out)(const char* text), int* exit_status) {
  std::string_view tokens[kMaxTokens];
  const int count = split_tokens(line, tokens, kMaxTokens);
  if (count == 0) {
    out(kNoWindowHere);
    *exit_status = kExitUsage;
    return true;
  }
  // Only alone: "-h" among the options of a send is ignored, as it always was.
  if (count > 1) return false;
  if (tokens[0] == "-h" || tokens[0] == "--help") {
    out((std::string(kUsage) + kHelp).c_str());
  } else if (tokens[0] == "--version") {
    out(kVersionLine);
  } else {
    return false;
  }
  *exit_status = kExitSent;
  return true;
}

int parse_command_line(const char* line, const SenderServices& services, int* exit_status) {
  if (exit_status != nullptr) *exit_status = kExitUsage;
  SendJob* job = new (std::nothrow) SendJob;
  if (job == nullptr) {
    print_text("Memoria insuficiente");
    return -1;
  }
  bool proxy_unusable = false;
  bool usage_shown = false;
  std::string gateway_name;
  if (build_job_from_command_line(line, job, print_text, &proxy_unusable, &gateway_name, &usage_shown) != 0) {
    delete job;
    if (usage_shown) tell_own_gateways(services);
    return -1;
  }
  // The user's own gateways, read only for a job that names one.
  std::unique_ptr<OwnGateways> own;
  SenderServices with_own = services;
  if (!gateway_name.empty()) {
    own.reset(new (std::nothrow) OwnGateways);
    if (own == nullptr) {
      delete job;
      print_text("Memoria insuficiente");
      return -1;
    }
    load_own_gateways(kOwnGatewaysFileName, own.get(), {[](void* c, const char* said) {
                                                           const auto& s = *static_cast<const SenderServices*>(c);
                                                           s.write_console(said, std::strlen(said));
                                                           s.write_console("\n", 1);
                                                         },
                                                         const_cast<SenderServices*>(&services)});
    // Typed in a UTF-8 terminal the name comes as UTF-8; the file's names
    // are Windows-1252.
    std::string typed(gateway_name.size() + 1, '\0');
    typed.resize(text_file_to_cp1252(gateway_name, typed.data(), typed.size()));
    gateway_name = typed;
    const int index = own_gateway_index(*own, gateway_name.c_str());
    if (index < 0) {
      delete job;
      // Which file was read and what it holds: the name may be mistyped, or
      // the program started in another folder.
      const std::string file = platform::absolute_path(kOwnGatewaysFileName);
      std::string held = own->count > 0 ? typed_names(*own)
                         : platform::path_kind(kOwnGatewaysFileName) == platform::PathKind::missing
                             ? "ninguna (no existe)"
                             : "ninguna";
      say(services, "ERROR: Pasarela desconocida: " + gateway_name.substr(0, kOwnNameLength) + "\n");
      say(services, "Pasarelas de " + file + ": " + held + "\n");
      say(services, kUsage);
      return -1;  // the exit status stays kExitUsage
    }
    job->servers[0] = kGatewayCount + index;
    job->server_count = 1;
    with_own.own_gateways = own.get();
  }
  if (proxy_unusable) {
    // A proxy the job cannot name cannot be reached: the check fails the way
    // it does for a proxy that does not answer, and nothing is sent.
    delete job;
    services.write_console(kProxyUnreachable, std::strlen(kProxyUnreachable));
    services.write_console("\n", 1);
    if (exit_status != nullptr) *exit_status = kExitNotSent;
    return -1;
  }
  SendOutcome outcome{0, 0};
  run_send_job(job, with_own, &outcome);  // owns and releases the job
  if (exit_status != nullptr) {
    *exit_status = outcome.whole_sent ? kExitSent : outcome.parts_sent > 0 ? kExitPartlySent : kExitNotSent;
  }
  return 0;
}
