/*
 * Finds, reads and starts desktop applications by the XDG rules, and asks dpkg for a program's
 * package version. Key files (desktop entries, mimeapps.list, mimeinfo.cache) are read into group
 * -> key -> value maps, and the folder lists from XdgOrte::ausUmgebung are handed to every lookup.
 * standardAnwendung picks the application for a MIME type, leseDesktopEintrag turns its entry into
 * an Anwendung, and befehlFuer expands that entry's Exec arguments for one file. starteLosgeloest
 * then runs the result detached through a double fork. ausgabeVon runs helper programs such as
 * dpkg-query and collects their output.
 */
#include "platform/desktop/anwendungen.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// The process environment, handed to posix_spawnp so that helper programs inherit it unchanged.
extern char** environ;

namespace vemora::desktop {

namespace {

// ---------------------------------------------------------------- key files

// The groups of a key file (desktop entries, mimeapps.list, mimeinfo.cache): group -> key -> value.
using Schluesseldatei = std::map<std::string, std::map<std::string, std::string>>;

// Only spaces and tabs are cut at the front, but a trailing '\r' is cut too, so lines of files
// with CRLF endings compare like LF ones.
std::string_view ohneRand(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Nothing only when the file cannot be opened; an openable file without groups gives an empty map.
// Comment lines, lines without '=' and keys before the first group header are skipped.
std::optional<Schluesseldatei> leseSchluesseldatei(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    if (!in) return std::nullopt;
    Schluesseldatei inhalt;
    std::string gruppe, zeile;
    while (std::getline(in, zeile)) {
        std::string_view z = ohneRand(zeile);
        if (z.empty() || z.front() == '#') continue;
        // A header must have brackets at both ends after trimming. "[]" gives an empty group name,
        // so its keys are skipped until the next header.
        if (z.front() == '[' && z.back() == ']') {
            gruppe = std::string(z.substr(1, z.size() - 2));
            continue;
        }
        auto gleich = z.find('=');
        if (gleich == std::string_view::npos || gruppe.empty()) continue;
        // The first of a key's lines counts.
        inhalt[gruppe].emplace(std::string(ohneRand(z.substr(0, gleich))), std::string(ohneRand(z.substr(gleich + 1))));
    }
    return inhalt;
}

// The pointer points into `datei` and stays valid only while that map lives unchanged; it is null
// when either the group or the key is missing.
const std::string* wert(const Schluesseldatei& datei, const std::string& gruppe, const std::string& schluessel) {
    auto g = datei.find(gruppe);
    if (g == datei.end()) return nullptr;
    auto w = g->second.find(schluessel);
    return w == g->second.end() ? nullptr : &w->second;
}

// A string value with its escapes resolved (\s \n \t \r \\).
std::string zeichenkette(std::string_view roh) {
    std::string text;
    for (std::size_t i = 0; i < roh.size(); ++i) {
        // A lone backslash at the end is kept as it is. An unknown escape keeps both characters,
        // so "a\sb" becomes "a b" but "\x" stays "\x".
        if (roh[i] != '\\' || i + 1 == roh.size()) {
            text += roh[i];
            continue;
        }
        switch (roh[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: text += '\\'; text += roh[i]; break;
        }
    }
    return text;
}

// The entries of a list value ("a.desktop;b.desktop;").
std::vector<std::string> liste(const std::string* w) {
    // A null value (a missing key) gives an empty list. Entries are trimmed and empty ones
    // dropped, so "a.desktop;;b.desktop;" gives two entries.
    std::vector<std::string> eintraege;
    if (!w) return eintraege;
    std::stringstream s(*w);
    std::string e;
    while (std::getline(s, e, ';'))
        if (!ohneRand(e).empty()) eintraege.emplace_back(ohneRand(e));
    return eintraege;
}

// An unset or empty variable falls back to `vorgabe`. A set variable whose entries are all
// relative gives an empty list, not the default.
std::vector<fs::path> pfadliste(const char* variable, std::string_view vorgabe) {
    const char* w = std::getenv(variable);
    std::string text = (w && *w) ? w : std::string(vorgabe);
    std::vector<fs::path> ordner;
    std::stringstream s(text);
    std::string teil;
    while (std::getline(s, teil, ':'))
        if (!teil.empty() && teil.front() == '/') ordner.emplace_back(teil);  // relative ones are ignored
    return ordner;
}

// Resolves a desktop-file ID in which a '-' may stand for a subfolder. "kde-foo.desktop" tries
// ordner/kde-foo.desktop, then ordner/kde/foo.desktop, with each dash tried left to right and
// recursively; the first hit wins. File system errors count as not found.
std::optional<fs::path> suche(const fs::path& ordner, std::string_view rest) {
    std::error_code fehler;
    if (fs::is_regular_file(ordner / rest, fehler)) return ordner / rest;
    for (std::size_t i = rest.find('-'); i != std::string_view::npos; i = rest.find('-', i + 1))
        if (fs::is_directory(ordner / rest.substr(0, i), fehler))
            if (auto p = suche(ordner / rest.substr(0, i), rest.substr(i + 1))) return p;
    return std::nullopt;
}

// ---------------------------------------------------------------- processes

struct Kindprozess {
    pid_t pid = -1;
    int ausgabe = -1;
};

// The standard output of a program run to its end; nothing when it could not run or failed.
std::optional<std::string> ausgabeVon(const std::vector<std::string>& argv) {
    // Both pipe ends are close-on-exec; the dup2 onto standard output gives the child a copy
    // without that flag. Standard input and standard error go to /dev/null, and posix_spawnp
    // searches PATH for argv[0].
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&aktionen, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int fehler = posix_spawnp(&pid, args[0], &aktionen, nullptr, args.data(), environ);
    // The parent's write end is closed even when spawning failed. Without this the read loop below
    // would never see end of file, because the parent itself would still hold a writer.
    posix_spawn_file_actions_destroy(&aktionen);
    ::close(rohr[1]);
    std::string text;
    if (fehler == 0) {
        char puffer[4096];
        // Reads to end of file before waiting, so a child that fills the pipe is never stuck.
        // EINTR retries; any other read error just ends the collection.
        for (ssize_t n; (n = ::read(rohr[0], puffer, sizeof puffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            text.append(puffer, static_cast<std::size_t>(n));
        }
    }
    ::close(rohr[0]);
    if (fehler != 0) return std::nullopt;
    int status = 0;
    // The wait is retried on EINTR. A child killed by a signal or ending with a nonzero status
    // gives nothing, even if it wrote output.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// The name of the package that owns the file, from dpkg's answer "pkg[:arch][, pkg2]: path".
std::optional<std::string> eigentuemer(const std::string& datei) {
    // Lines starting with "diversion " and lines naming another path are skipped. The first ", "
    // also cuts off further packages, so "libc6:amd64, libc6:i386: /lib/x" gives "libc6:amd64";
    // the architecture suffix stays.
    std::optional<std::string> antwort = ausgabeVon({"dpkg-query", "-S", datei});
    if (!antwort) return std::nullopt;
    std::stringstream s(*antwort);
    for (std::string zeile; std::getline(s, zeile);) {
        if (zeile.starts_with("diversion ")) continue;
        auto trenner = zeile.find(": ");
        if (trenner == std::string::npos || zeile.substr(trenner + 2) != datei) continue;
        std::string paket = zeile.substr(0, std::min(trenner, zeile.find(',')));
        if (!paket.empty()) return paket;
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- folders and entries

XdgOrte XdgOrte::ausUmgebung() {
    // The user's folder comes first, then the system folders, which sets the lookup precedence.
    // Without HOME the defaults become "/.config" and "/.local/share". XDG_CURRENT_DESKTOP
    // "GNOME:Unity" gives "gnome" and "unity" for the "<desktop>-mimeapps.list" names.
    XdgOrte orte;
    const char* heim = std::getenv("HOME");
    const std::string h = heim ? heim : "";
    orte.konfiguration = pfadliste("XDG_CONFIG_HOME", h + "/.config");
    for (auto& p : pfadliste("XDG_CONFIG_DIRS", "/etc/xdg")) orte.konfiguration.push_back(p);
    orte.daten = pfadliste("XDG_DATA_HOME", h + "/.local/share");
    for (auto& p : pfadliste("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) orte.daten.push_back(p);
    if (const char* d = std::getenv("XDG_CURRENT_DESKTOP")) {
        std::stringstream s(d);
        for (std::string name; std::getline(s, name, ':');) {
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (!name.empty()) orte.desktops.push_back(name);
        }
    }
    return orte;
}

// Accepts only Type=Application with an Exec key, not Hidden=true. A TryExec must resolve to an
// executable and Exec must split into at least one argument. Type and Hidden are compared
// unescaped, while Name and Icon are optional and unescaped.
std::optional<Anwendung> leseDesktopEintrag(const fs::path& datei) {
    std::optional<Schluesseldatei> inhalt = leseSchluesseldatei(datei);
    if (!inhalt) return std::nullopt;
    const std::string g = "Desktop Entry";
    const std::string* typ = wert(*inhalt, g, "Type");
    const std::string* exec = wert(*inhalt, g, "Exec");
    const std::string* versteckt = wert(*inhalt, g, "Hidden");
    if (!typ || *typ != "Application" || !exec || (versteckt && *versteckt == "true")) return std::nullopt;
    if (const std::string* versuch = wert(*inhalt, g, "TryExec"); versuch && !programmPfad(zeichenkette(*versuch)))
        return std::nullopt;
    std::optional<std::vector<std::string>> argumente = zerlegeExec(zeichenkette(*exec));
    if (!argumente || argumente->empty()) return std::nullopt;
    Anwendung a;
    a.desktopDatei = datei;
    if (const std::string* n = wert(*inhalt, g, "Name")) a.name = zeichenkette(*n);
    if (const std::string* i = wert(*inhalt, g, "Icon")) a.icon = zeichenkette(*i);
    a.exec = std::move(*argumente);
    return a;
}

std::optional<fs::path> findeDesktopDatei(std::string_view id, const XdgOrte& orte) {
    // The ID must end in ".desktop" and contain no '/'. Data folders are searched in order, so the
    // user's data folder shadows the system ones.
    if (id.empty() || id.find('/') != std::string_view::npos || !id.ends_with(".desktop")) return std::nullopt;
    for (const fs::path& ordner : orte.daten)
        if (auto p = suche(ordner / "applications", id)) return p;
    return std::nullopt;
}

// The order of `listen` is the precedence: config folders before data folders, and within a folder
// the desktop-specific lists before mimeapps.list.
std::optional<Anwendung> standardAnwendung(std::string_view mimeTyp, const XdgOrte& orte) {
    std::vector<Schluesseldatei> listen;
    auto lies = [&](const fs::path& ordner) {
        for (const std::string& d : orte.desktops)
            if (auto l = leseSchluesseldatei(ordner / (d + "-mimeapps.list"))) listen.push_back(std::move(*l));
        if (auto l = leseSchluesseldatei(ordner / "mimeapps.list")) listen.push_back(std::move(*l));
    };
    for (const fs::path& k : orte.konfiguration) lies(k);
    for (const fs::path& d : orte.daten) lies(d / "applications");

    const std::string typ(mimeTyp);
    // Removals from all lists are pooled, so a removal in any list hides that ID from the added
    // and cache passes below. Default Applications are not filtered by it.
    std::set<std::string> entfernt;
    for (const auto& l : listen)
        for (const std::string& id : liste(wert(l, "Removed Associations", typ))) entfernt.insert(id);
    // An ID whose file is missing or whose entry is rejected is skipped, and the search goes on
    // with the next ID.
    auto anwendung = [&](const std::string& id) -> std::optional<Anwendung> {
        std::optional<fs::path> datei = findeDesktopDatei(id, orte);
        return datei ? leseDesktopEintrag(*datei) : std::nullopt;
    };

    for (const auto& l : listen)
        for (const std::string& id : liste(wert(l, "Default Applications", typ)))
            if (auto a = anwendung(id)) return a;
    for (const auto& l : listen)
        for (const std::string& id : liste(wert(l, "Added Associations", typ)))
            if (!entfernt.contains(id))
                if (auto a = anwendung(id)) return a;
    for (const fs::path& d : orte.daten)
        if (auto cache = leseSchluesseldatei(d / "applications" / "mimeinfo.cache"))
            for (const std::string& id : liste(wert(*cache, "MIME Cache", typ)))
                if (!entfernt.contains(id))
                    if (auto a = anwendung(id)) return a;
    return std::nullopt;
}

// ---------------------------------------------------------------- Exec lines

std::optional<std::vector<std::string>> zerlegeExec(std::string_view w) {
    // Splits on unquoted blanks. Inside double quotes a backslash escapes only " ` $ and \;
    // outside quotes every character, backslashes included, is literal. `prog "a b" c` gives
    // {prog, "a b", c}. `""` gives an empty argument because `begonnen` is set, and an unclosed
    // quote gives nothing.
    std::vector<std::string> argumente;
    std::string argument;
    bool begonnen = false, zitat = false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char z = w[i];
        if (zitat) {
            if (z == '"') {
                zitat = false;
            } else if (z == '\\' && i + 1 < w.size() && std::string_view("\"`$\\").find(w[i + 1]) != std::string_view::npos) {
                argument += w[++i];
            } else {
                argument += z;
            }
        } else if (z == ' ' || z == '\t' || z == '\n') {
            if (begonnen) argumente.push_back(std::move(argument));
            argument.clear();
            begonnen = false;
        } else if (z == '"') {
            zitat = begonnen = true;
        } else {
            argument += z;
            begonnen = true;
        }
    }
    if (zitat) return std::nullopt;
    if (begonnen) argumente.push_back(std::move(argument));
    return argumente;
}

// %f %F %u %U all become the one file path; %c becomes the name, %k the desktop file and %% a
// percent sign. Other codes vanish. When no file code appeared, the file is appended, so
// {"app","%d"} with "/tmp/x" gives {"app","/tmp/x"}.
std::vector<std::string> befehlFuer(const Anwendung& a, const std::string& datei) {
    std::vector<std::string> argv;
    bool dateiGegeben = false;
    for (const std::string& argument : a.exec) {
        // %i counts only as a whole argument. It becomes "--icon" and the icon, or nothing without
        // an icon.
        if (argument == "%i") {
            if (!a.icon.empty()) {
                argv.push_back("--icon");
                argv.push_back(a.icon);
            }
            continue;
        }
        std::string ergebnis;
        bool code = false;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%' || i + 1 == argument.size()) {
                ergebnis += argument[i];
                continue;
            }
            const char c = argument[++i];
            // Set by any code but %%, so an argument of just "%%" stays "%" while one of just "%d"
            // is dropped.
            code = code || c != '%';
            switch (c) {
            case '%': ergebnis += '%'; break;
            case 'f': case 'F': case 'u': case 'U':
                ergebnis += datei;
                dateiGegeben = true;
                break;
            case 'c': ergebnis += a.name; break;
            case 'k': ergebnis += a.desktopDatei.string(); break;
            default: break;  // deprecated or unknown: removed
            }
        }
        // An argument that was only a code expanding to nothing goes.
        if (code && ergebnis.empty()) continue;
        argv.push_back(std::move(ergebnis));
    }
    if (!dateiGegeben) argv.push_back(datei);
    return argv;
}

// A name with a slash is checked relative to the working folder and returned absolute and
// normalized. A bare name is searched in PATH (or the default list) and returned as joined,
// without resolving links.
std::optional<std::string> programmPfad(const std::string& programm) {
    auto ausfuehrbar = [](const fs::path& p) {
        std::error_code fehler;
        return fs::is_regular_file(p, fehler) && ::access(p.c_str(), X_OK) == 0;
    };
    if (programm.empty()) return std::nullopt;
    if (programm.find('/') != std::string::npos) {
        if (!ausfuehrbar(programm)) return std::nullopt;
        return fs::absolute(programm).lexically_normal().string();
    }
    for (const fs::path& ordner : pfadliste("PATH", "/usr/local/bin:/usr/bin:/bin"))
        if (ausfuehrbar(ordner / programm)) return (ordner / programm).string();
    return std::nullopt;
}

// ---------------------------------------------------------------- versions

Dateiversion versionAusPaketversion(std::string_view v) {
    // The epoch before the first ':' and the revision after the last '-' are cut first.
    // "1:2.30.1-3ubuntu1" reads as 2, 30, 1, with remaining parts zero; "1.2rc3" stops after 1, 2;
    // a leading non-digit leaves all parts zero.
    if (auto doppelpunkt = v.find(':'); doppelpunkt != std::string_view::npos) v.remove_prefix(doppelpunkt + 1);
    if (auto strich = v.rfind('-'); strich != std::string_view::npos) v = v.substr(0, strich);
    Dateiversion version{};
    std::size_t teil = 0, i = 0;
    while (teil < version.size() && i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
        std::uint32_t zahl = 0;
        for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i)
            zahl = std::min<std::uint32_t>(65535, zahl * 10 + static_cast<std::uint32_t>(v[i] - '0'));
        version[teil++] = static_cast<std::uint16_t>(zahl);
        // A number followed by anything but a dot ends the version.
        if (i >= v.size() || v[i] != '.') break;
        ++i;
    }
    return version;
}

// The candidates are the path and its weakly canonical form, each with its merged-/usr twin and
// without duplicates. "/bin/ls" adds "/usr/bin/ls". The first candidate with an owning package and
// a non-empty version wins.
std::optional<Dateiversion> paketversion(const fs::path& programm) {
    std::vector<std::string> kandidaten;
    auto dazu = [&](const std::string& p) {
        if (p.empty() || std::find(kandidaten.begin(), kandidaten.end(), p) != kandidaten.end()) return;
        kandidaten.push_back(p);
        // Merged /usr: dpkg may know the file under the other of the two names.
        if (p.starts_with("/usr/")) kandidaten.push_back(p.substr(4));
        else kandidaten.push_back("/usr" + p);
    };
    std::error_code fehler;
    dazu(programm.string());
    dazu(fs::weakly_canonical(programm, fehler).string());
    for (const std::string& k : kandidaten)
        if (std::optional<std::string> paket = eigentuemer(k))
            if (auto version = ausgabeVon({"dpkg-query", "-W", "-f=${Version}", *paket}); version && !version->empty())
                return versionAusPaketversion(*version);
    return std::nullopt;
}

// ---------------------------------------------------------------- starting

bool starteLosgeloest(const std::vector<std::string>& argv, const fs::path& arbeitsordner) {
    // True only when the middle process ended with 0 and the error pipe closed without data, that
    // is when execv succeeded. execv does no PATH search, so argv[0] must be a path, as
    // programmPfad returns.
    if (argv.empty()) return false;
    // Everything the children use is prepared here: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string ordner = arbeitsordner.string();
    // The grandchild sets this empty mask so the started program does not inherit signals blocked
    // in this process.
    sigset_t leer;
    sigemptyset(&leer);
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0) return false;

    const pid_t kind = ::fork();
    if (kind < 0) {
        ::close(rohr[0]);
        ::close(rohr[1]);
        return false;
    }
    if (kind == 0) {
        // The middle process ends at once, so the program becomes no child of ours.
        ::setsid();
        const pid_t enkel = ::fork();
        // The middle process exits 0 after forking, or 1 when the fork failed; the parent reaps it
        // below, so no zombie stays. The grandchild is left to another parent.
        if (enkel != 0) ::_exit(enkel < 0 ? 1 : 0);
        ::sigprocmask(SIG_SETMASK, &leer, nullptr);
        int fehler = 0;
        // A chdir or execv failure sends its errno through the pipe. The grandchild's 127 is never
        // seen here, since only the middle process is waited for.
        if (!ordner.empty() && ::chdir(ordner.c_str()) != 0) {
            fehler = errno;
        } else {
            const int null = ::open("/dev/null", O_RDWR);
            // If /dev/null came back as descriptor 0-2 (one of them was closed), it is not closed
            // after the dup2 calls.
            if (null >= 0) {
                ::dup2(null, STDIN_FILENO);
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
                if (null > STDERR_FILENO) ::close(null);
            }
            ::execv(args[0], args.data());
            fehler = errno;
        }
        // Reached only on failure; after a successful exec the close-on-exec flag has closed this
        // write end.
        [[maybe_unused]] ssize_t n = ::write(rohr[1], &fehler, sizeof fehler);
        ::_exit(127);
    }
    ::close(rohr[1]);
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {}
    // The pipe closes without a word when the program was started (close-on-exec).
    int fehler = 0;
    ssize_t n;
    // Returns 0 only once every write end is gone: the parent's, the exited middle process's and
    // the grandchild's at exec. It therefore blocks until the program has started or failed.
    while ((n = ::read(rohr[0], &fehler, sizeof fehler)) < 0 && errno == EINTR) {}
    ::close(rohr[0]);
    // n > 0 means an errno arrived and n < 0 a read error; both count as failure, as does a middle
    // process that could not fork.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace vemora::desktop
