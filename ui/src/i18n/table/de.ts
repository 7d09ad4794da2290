import type { LocaleTexts } from "./ru";
import { deCatalog } from "./catalog/de";
import { deCore } from "./core/de";
import { deScreens } from "./screens/de";

export const de: LocaleTexts = {
  "titlebar.homeTooltip": "Startbildschirm — Zelvorant",
  "titlebar.modeDeck": "Pult",
  "titlebar.modeIde": "IDE",
  "titlebar.hideSidebar": "Seitenleiste ausblenden (Strg+B)",
  "titlebar.showSidebar": "Seitenleiste einblenden (Strg+B)",
  "titlebar.limitsTooltip": "Limits und Tarif",
  "titlebar.window5h": "5 Std.:",
  "titlebar.gwOnline": "Zelvorant-Gateway verbunden",
  "titlebar.gwOffline": "Lokaler Modus — Gateway offline",
  "titlebar.live": "Live",
  "titlebar.offline": "Offline",
  "titlebar.themeLight": "Helles Design (Papier)",
  "titlebar.themeDark": "Dunkles Design (Kohle)",
  "titlebar.settings": "Einstellungen",
  "titlebar.minimize": "Minimieren",
  "titlebar.restore": "Wiederherstellen",
  "titlebar.maximize": "Maximieren",
  "titlebar.close": "Schließen",

  "home.greeting": "Woran arbeiten wir?",
  "home.greetingName": "Woran arbeiten wir,",
  "home.subtitle": "Lokale Projekte, Git und 18 KI-Modelle in einem Pult",
  "home.projectBadgePrefix": "Projekt:",
  "home.card.arch.title": "Architektur und Plan",
  "home.card.arch.sub":
    "Ich analysiere die Codestruktur, finde Engpässe und erstelle einen klaren Plan.",
  "home.card.bugs.title": "Fehlersuche und Review",
  "home.card.bugs.sub":
    "Ich prüfe die Logik, finde Race Conditions und Lecks und schlage gezielte Patches vor.",
  "home.card.tests.title": "Tests und Optimierung",
  "home.card.tests.sub":
    "Ich schreibe Unit-Tests für kritische Pfade und beschleunige den Build des Projekts.",
  "home.projectsTitle": "Lokale Projekte",
  "home.openFolder": "Projektordner öffnen",
  "home.emptyTitle": "Noch keine Projekte von der Festplatte hinzugefügt",
  "home.emptyDesc":
    "Öffnen Sie einen beliebigen lokalen Ordner — Zelvorant erkennt Stack, Git-Branch und Dateien und speichert Ihre Arbeitssitzungen in einer lokalen SQLite-Datenbank.",
  "home.pickFolderBtn": "Ordner auf dem Computer wählen…",
  "home.removeProject": "Aus der Liste entfernen",

  "settings.back": "Zurück",
  "settings.title": "Einstellungen",
  "settings.tab.account": "Konto",
  "settings.tab.limits": "Limits und Tarif",
  "settings.tab.devices": "Geräte",
  "settings.tab.ollama": "Lokales Ollama",
  "settings.tab.appearance": "Allgemein und Darstellung",
  "settings.tab.about": "Über die App",
  "settings.refresh": "Aktualisieren",
  "settings.copy": "Kopieren",
  "settings.copied": "Kopiert",
  "settings.account.desc":
    "Verbinden Sie Ihr Zelvorant-Konto für Cloud-Modelle, Tarife und die Synchronisierung Ihrer Geräte.",
  "settings.account.logout": "Abmelden",
  "settings.account.plan": "Tarif",
  "settings.account.tabLogin": "Anmelden",
  "settings.account.tabRegister": "Registrieren",
  "settings.account.tabPair": "Mit Code ZV-XXXXXX",
  "settings.account.pairLabel": "6-stelliger Code von einem anderen Gerät (PC oder Telefon)",
  "settings.account.namePlaceholder": "Ihr Name",
  "settings.account.passwordPlaceholder": "Passwort",
  "settings.account.connecting": "Verbindung wird hergestellt…",
  "settings.account.submitLogin": "Bei Zelvorant anmelden",
  "settings.account.submitRegister": "Konto erstellen",
  "settings.account.submitPair": "Dieses Gerät verknüpfen",
  "settings.limits.goLogin": "Zur Anmeldung",
  "settings.devices.desc":
    "Verbinden Sie Android, iOS oder einen anderen Computer mit einem 6-stelligen Code, ganz ohne Passwort.",
  "settings.devices.quickPair": "Schnelle Kopplung per Code",
  "settings.devices.pairTtl": "Einmalcode ist 10 Minuten gültig.",
  "settings.devices.createCode": "Code ZV-XXXXXX erstellen",
  "settings.devices.connected": "Verbundene Geräte",
  "settings.appearance.title": "Allgemein und Darstellung",
  "settings.appearance.desc": "Sprache der Oberfläche und die Farbpaletten von Zelvorant.",
  "settings.appearance.language": "Sprache der Oberfläche",
  "settings.appearance.languageDesc":
    "Die Oberfläche wird sofort aktualisiert, ohne Neustart der App.",
  "settings.appearance.darkTitle": "Kohle",
  "settings.appearance.darkDesc": "Warme dunkle Palette für angenehmes Arbeiten",
  "settings.appearance.lightTitle": "Papier",
  "settings.appearance.lightDesc": "Redaktionelles helles Design für die Arbeit bei Tag",

  "auth.title": "Bei Zelvorant anmelden",
  "auth.subtitle": "Synchronisierung von Tarif, Limits und Cloud-Modellen",
  "auth.tabLogin": "Passwort",
  "auth.tabRegister": "Registrieren",
  "auth.tabPair": "Code ZV-…",
  "auth.pairHint": "6-stelliger Code von einem anderen Gerät (PC oder Telefon)",
  "auth.namePlaceholder": "Ihr Name",
  "auth.passwordPlaceholder": "Passwort",
  "auth.connecting": "Verbindung wird hergestellt…",
  "auth.submitLogin": "Anmelden",
  "auth.submitRegister": "Konto erstellen",
  "auth.submitPair": "Gerät verknüpfen",
  "auth.footerNote":
    "Alle Projekte, Chats und Verläufe werden lokal in SQLite auf Ihrem Computer gespeichert.",

  "autonomy.header": "Autonomiemodus",
  "autonomy.ask.label": "Mit Rückfrage",
  "autonomy.ask.hint": "Fragt im Chat vor jeder Dateiänderung um Erlaubnis",
  "autonomy.auto.label": "Auto-Änderungen",
  "autonomy.auto.hint":
    "Wendet Dateiänderungen ohne Rückfrage automatisch an (mit 1 Klick rückgängig)",
  "autonomy.plan.label": "Plan",
  "autonomy.plan.hint": "Nur Analyse und Plan, Dateien bleiben unverändert",

  "agent.thinking.phase1": "Analysiere das Projekt…",
  "agent.thinking.phase2": "Erstelle einen Plan…",
  "agent.thinking.phase3": "Bereite Änderungen vor…",
  "agent.typing": "Schreibt…",
  "agent.planTitle": "Plan des Agenten",
  "agent.planRunning": "Läuft",
  "agent.planDone": "Fertig",

  "fileEdit.askTitle": "Dateiänderung erlauben",
  "fileEdit.allow": "Erlauben",
  "fileEdit.alwaysAuto": "Immer erlauben (Auto)",
  "fileEdit.reject": "Ablehnen",
  "fileEdit.appliedAuto": "Automatisch angewendet",
  "fileEdit.applied": "Angewendet",
  "fileEdit.rejected": "Abgelehnt",
  "fileEdit.reverted": "Zurückgesetzt",
  "fileEdit.planReadonly": "Planmodus — Datei nicht geändert",
  "fileEdit.applyManual": "Manuell anwenden",
  "fileEdit.undo": "Rückgängig",
  "fileEdit.reapply": "Erneut anwenden",
  "fileEdit.showDiff": "Diff anzeigen",
  "fileEdit.hideDiff": "Diff ausblenden",
  "fileEdit.lines": "Zeilen",
  "fileEdit.newFile": "neue Datei",
  "fileEdit.openInIde": "In IDE öffnen",

  // Gateway address, working offline and local model downloads.
  "gateway.settings.title": "Gateway-Adresse",
  "gateway.settings.desc":
    "Hier erreicht das Studio Cloud-Modelle und Ihr Konto. Leer lassen für die Standardadresse.",
  "gateway.settings.check": "Prüfen",
  "gateway.settings.save": "Speichern",
  "gateway.settings.invalid": "Bitte eine http://- oder https://-Adresse mit Hostnamen eingeben",
  "gateway.settings.answered": "Das Gateway hat geantwortet",
  "gateway.settings.noAnswer": "Das Gateway antwortet nicht",
  "gateway.settings.saved": "Gateway-Adresse gespeichert",
  "models.cloudOffline":
    "Das Gateway ist nicht erreichbar — Cloud-Modelle sind bis dahin deaktiviert",
  "models.cloudSignedOut": "Cloud-Modelle sind nach der Anmeldung verfügbar",
  "account.stale": "Kontodaten sind nicht aktuell: das Gateway ist nicht erreichbar",
  "ollama.pull.sizes": "{done} von {total}",
  "ollama.pull.speed": "{speed}",
  "ollama.pull.left": "noch {eta}",
  "ollama.pull.connecting": "Verbinden…",
  "ollama.pull.preparing": "Download wird vorbereitet…",
  "ollama.pull.verifying": "Dateien werden geprüft…",
  "ollama.pull.finishing": "Wird abgeschlossen…",
  "ollama.delete": "Löschen",
  "ollama.deleteConfirm": "Das Modell {name} aus Ollama löschen?",
  "ollama.deleteCancel": "Abbrechen",
  "ollama.deleted": "Modell {name} gelöscht",
  "ollama.deleteFailed": "Das Modell konnte nicht gelöscht werden: ",
  "fileEdit.unchanged": "Keine Änderungen",
  "fileEdit.unreadable":
    "Die Datei konnte nicht gelesen werden — die Änderung wurde nicht angewendet",
  "fileEdit.stale": "Die Datei wurde nach dem Vorschlag auf der Festplatte geändert",
  "fileEdit.forceApply": "Trotzdem anwenden",
  "fileEdit.forceUndo": "Trotzdem zurücksetzen",
  "fileEdit.truncated": "Sieht nach einer gekürzten Datei aus — vor dem Anwenden prüfen",
  "fileEdit.undoAll": "Alle zurücksetzen",
  "fileEdit.project": "Projekt:",
  // Chat: long conversations, failures and retry.
  "chat.toLatest": "Zum Neuesten",
  "chat.retry": "Wiederholen",
  "turn.error.offline":
    "Keine Verbindung zum Zelvorant-Server. Prüfen Sie Ihre Internetverbindung oder wählen Sie ein lokales Ollama-Modell (0×).",
  "turn.error.cut":
    "Die Verbindung zum Zelvorant-Server brach während der Antwort ab. Der bisher empfangene Text bleibt erhalten — prüfen Sie die Internetverbindung und drücken Sie „Wiederholen“.",
  "turn.error.idle":
    "Der Zelvorant-Server sendet seit {seconds} s nichts mehr, die Antwort wurde angehalten. Drücken Sie „Wiederholen“ oder wählen Sie ein anderes Modell.",
  "turn.error.localIdle":
    "Das lokale Ollama sendet seit {seconds} s nichts mehr, die Antwort wurde angehalten. Prüfen Sie, ob Ollama hängt, und drücken Sie „Wiederholen“.",
  "turn.error.gatewayDown":
    "Das Zelvorant-Gateway ist vorübergehend nicht erreichbar (Code {status}). Versuchen Sie es in einer Minute erneut oder wählen Sie ein lokales Ollama-Modell (0×).",
  "turn.error.unauthorized":
    "Ihre Zelvorant-Anmeldung ist nicht mehr gültig (Code {status}). Melden Sie sich erneut an oder wählen Sie ein lokales Ollama-Modell (0×).",
  "turn.error.rateLimited":
    "Zu viele Anfragen an Zelvorant (Code {status}). Warten Sie eine Minute und drücken Sie „Wiederholen“.",
  "turn.error.http":
    "Das Zelvorant-Gateway hat die Anfrage abgelehnt (Code {status}). Drücken Sie „Wiederholen“ oder wählen Sie ein anderes Modell.",
  // Attachments, the context meter and the agent context settings.
  "attach.addToChat": "Zum Chat hinzufügen",
  "attach.chips": "Angehängte Dateien",
  "attach.remove": "Aus dem Chat entfernen",
  "attach.open": "Datei anhängen (@)",
  "attach.pickerLabel": "Datei an den Chat anhängen",
  "attach.pickerPlaceholder": "Projektdateien durchsuchen…",
  "attach.pickerEmpty": "Keine Dateien gefunden",
  "attach.pickerCapped": "Nicht alle Treffer werden angezeigt — Suche eingrenzen",
  "attach.pickerNoProject": "Öffnen Sie einen Projektordner, um Dateien anzuhängen",
  "attach.meter": "{chars} Zeichen · ≈{tokens} Token",
  "attach.meterTitle":
    "Die nächste Anfrage sendet {chars} Zeichen, etwa {tokens} Token (Schätzung: 4 Zeichen pro Token). Angehängte Dateien: {used} von {budget} Zeichen Budget.",
  "attach.reason.missing": "Datei nicht gefunden",
  "attach.reason.binary": "keine Textdatei",
  "attach.reason.tooLarge": "größer als 2 MB",
  "attach.reason.outside": "außerhalb des Projektordners",
  "attach.reason.noProject": "kein Projekt geöffnet",
  "attach.reason.budget": "passt nicht ins Budget",
  "attach.reason.failed": "Lesefehler",
  "attach.reason.cut": "vom Budget gekürzt",
  "attach.tooMany": "Höchstens 100 angehängte Dateien pro Sitzung",
  "contextSettings.tab": "Agent-Kontext",
  "contextSettings.desc": "Was der Agent neben der geöffneten Datei mit jeder Anfrage erhält.",
  "contextSettings.budget": "Anhangsbudget, Zeichen",
  "contextSettings.budgetDesc":
    "Wie viele Zeichen angehängter Dateien mit einer Anfrage gesendet werden (standardmäßig 100.000, 1.000 bis 2.000.000). Die Dateien teilen das Budget in der Reihenfolge des Anhängens; was nicht passt, wird mit Hinweis gekürzt.",
  "contextSettings.budgetInvalid": "Geben Sie eine ganze Zahl von 1000 bis 2000000 ein",
  "contextSettings.save": "Speichern",
  "contextSettings.saved": "Budget gespeichert",
  "contextSettings.map": "Repository-Übersicht",
  "contextSettings.mapDesc":
    "Eine Liste der Projektdateien (nur Pfade, ignorierte Ordner ausgelassen, bis zu 2.000 Zeilen), damit der Agent eine Datei beim Namen anfordern kann.",
  // The user's own model servers (settings tab, picker groups, turn failures).
  "servers.tab": "Eigene Modellserver",
  "servers.desc":
    "OpenAI-kompatible Server: llama.cpp, vLLM, LM Studio oder ein gehosteter Dienst. Ihre Modelle erscheinen in der Modellauswahl unter dem Namen des Servers und funktionieren ohne Anmeldung.",
  "servers.empty": "Noch keine Server.",
  "servers.add": "Server hinzufügen",
  "servers.name": "Name",
  "servers.namePlaceholder": "Zum Beispiel Heim-vLLM",
  "servers.url": "API-Adresse",
  "servers.key": "API-Schlüssel (optional)",
  "servers.keyKept": "Ein Schlüssel ist gespeichert. Lassen Sie das Feld leer, um ihn zu behalten.",
  "servers.removeKey": "Gespeicherten Schlüssel entfernen",
  "servers.save": "Speichern",
  "servers.cancel": "Abbrechen",
  "servers.edit": "Bearbeiten",
  "servers.remove": "Entfernen",
  "servers.confirmRemove": "Server „{name}“ und seinen Schlüssel entfernen?",
  "servers.confirmYes": "Ja, entfernen",
  "servers.refresh": "Modellliste aktualisieren",
  "servers.modelCount": "Modelle: {count}",
  "servers.loading": "Modellliste wird geladen…",
  "servers.withKey": "mit Schlüssel",
  "servers.saved": "Server „{name}“ gespeichert.",
  "servers.removed": "Server „{name}“ entfernt.",
  "servers.error.name": "Geben Sie den Namen des Servers ein.",
  "servers.error.nameTaken": "Ein Server mit diesem Namen existiert bereits.",
  "servers.error.url":
    "Geben Sie eine http://- oder https://-Adresse mit Hostnamen an, ohne Benutzername, Passwort oder Parameter.",
  "servers.error.unreachable":
    "Der Server „{name}“ antwortet nicht unter {url}. Prüfen Sie, ob er läuft und die Adresse stimmt.",
  "servers.error.unauthorized":
    "Der Server „{name}“ hat den API-Schlüssel abgelehnt (Code {status}). Prüfen Sie den Schlüssel unter Einstellungen → „Eigene Modellserver“.",
  "servers.error.unknownModel":
    "Der Server „{name}“ hat kein Modell „{model}“ (Code {status}). Aktualisieren Sie die Modellliste in den Einstellungen oder wählen Sie ein anderes Modell.",
  "servers.error.notFound":
    "Der Server „{name}“ kennt die Adresse {url} nicht (Code 404). Prüfen Sie die API-Adresse: Es muss die Basisadresse eines OpenAI-kompatiblen Servers sein.",
  "servers.error.http":
    "Der Server „{name}“ hat mit einem Fehler geantwortet (Code {status}): {message}",
  "servers.error.httpBare":
    "Der Server „{name}“ hat mit einem Fehler geantwortet (Code {status}). Drücken Sie „Wiederholen“ oder wählen Sie ein anderes Modell.",
  "servers.error.idle":
    "Der Server „{name}“ sendet seit {seconds} s nichts; die Antwort wurde angehalten. Drücken Sie „Wiederholen“ oder wählen Sie ein anderes Modell.",
  "servers.error.cut":
    "Die Verbindung zum Server „{name}“ brach während der Antwort ab. Der empfangene Text bleibt erhalten — drücken Sie „Wiederholen“.",
  "servers.error.badList":
    "Der Server „{name}“ hat eine Modellliste in unbekannter Form gesendet. Prüfen Sie die API-Adresse.",
  "servers.error.gone":
    "Der Server dieses Modells wurde aus den Einstellungen entfernt. Wählen Sie ein anderes Modell.",
  // Screens, dialogs and notices (their own groups).
  ...deScreens,
  // The model catalogue's texts and the default titles (their own groups).
  ...deCatalog,
  // The core's own texts, recognised in what it answers (their own group).
  ...deCore,
};
