/**
 * The entries that name the system the wizard runs on. The text table speaks
 * of Windows (the Start menu, "Apps & Features"); on Linux these entries name
 * its counterparts instead (the applications menu, the list of installed
 * applications). The system is the one the installer's context reports.
 */
import type { Language, Texts } from "./texts";

export type Platform = "windows" | "linux";

/** The system's name beside the version and the disk space. */
export function platformLabel(platform: Platform): string {
  return platform === "linux" ? "Linux x64" : "Windows x64";
}

interface LinuxEntries {
  readonly welcomeSubtitle: string;
  readonly configSubtitle: string;
  readonly optStartMenu: string;
  readonly registryStage: string;
  readonly willRemoveItems: readonly [string, string, string];
}

const LINUX_ENTRIES: Readonly<Record<Language, LinuxEntries>> = {
  ru: {
    welcomeSubtitle:
      "Нативный AI-лончер, единый пульт для топовых моделей и встроенная IDE для Linux.",
    configSubtitle: "Выберите папку назначения и ярлыки для Zelvorant Studio",
    optStartMenu: "Добавить в меню приложений",
    registryStage: "Регистрация в системе…",
    willRemoveItems: [
      "Исполняемый файл Zelvorant.exe",
      "Ярлыки на рабочем столе и в меню приложений",
      "Запись в списке установленных приложений",
    ],
  },
  en: {
    welcomeSubtitle:
      "Native AI command center, unified switcher for leading models, and built-in IDE for Linux.",
    configSubtitle: "Choose destination folder and shortcuts",
    optStartMenu: "Add to applications menu",
    registryStage: "Registering with the system…",
    willRemoveItems: [
      "Zelvorant.exe application binary",
      "Desktop & applications menu shortcuts",
      "Installed applications entry",
    ],
  },
  de: {
    welcomeSubtitle:
      "Natives KI-Kommandozentrum, ein Umschalter für führende Modelle und eine integrierte IDE für Linux.",
    configSubtitle: "Wählen Sie den Zielordner und die Verknüpfungen für Zelvorant Studio",
    optStartMenu: "Zum Anwendungsmenü hinzufügen",
    registryStage: "Registrierung im System…",
    willRemoveItems: [
      "Programmdatei Zelvorant.exe",
      "Verknüpfungen auf dem Desktop und im Anwendungsmenü",
      "Eintrag in der Liste installierter Anwendungen",
    ],
  },
  es: {
    welcomeSubtitle:
      "Centro de mando de IA nativo, selector unificado de los mejores modelos e IDE integrado para Linux.",
    configSubtitle: "Elige la carpeta de destino y los accesos directos de Zelvorant Studio",
    optStartMenu: "Añadir al menú de aplicaciones",
    registryStage: "Registrando en el sistema…",
    willRemoveItems: [
      "El ejecutable Zelvorant.exe",
      "Los accesos directos del escritorio y del menú de aplicaciones",
      "La entrada en la lista de aplicaciones instaladas",
    ],
  },
  zh: {
    welcomeSubtitle: "原生 AI 指挥中心，一处切换主流模型，并内置面向 Linux 的 IDE。",
    configSubtitle: "选择 Zelvorant Studio 的目标文件夹和快捷方式",
    optStartMenu: "添加到应用程序菜单",
    registryStage: "正在注册到系统…",
    willRemoveItems: [
      "Zelvorant.exe 程序文件",
      "桌面和应用程序菜单快捷方式",
      "已安装应用列表中的条目",
    ],
  },
};

/** The texts of a language for the system the wizard runs on. */
export function withPlatform(texts: Texts, language: Language, platform: Platform): Texts {
  if (platform === "windows") return texts;
  const linux = LINUX_ENTRIES[language];
  return {
    ...texts,
    welcome: { ...texts.welcome, subtitle: linux.welcomeSubtitle },
    config: { ...texts.config, subtitle: linux.configSubtitle, optStartMenu: linux.optStartMenu },
    installing: {
      ...texts.installing,
      stages: { ...texts.installing.stages, registry: linux.registryStage },
    },
    uninstall: { ...texts.uninstall, willRemoveItems: linux.willRemoveItems },
  };
}

/** The hint under a folder that is not a full path, by language and system. */
const FOLDER_HINTS: Readonly<Record<Language, Readonly<Record<Platform, string>>>> = {
  ru: {
    linux: "Укажите полный путь к папке: он начинается с «/» или «~/».",
    windows: "Укажите полный путь к папке, например C:\\Apps\\Zelvorant.",
  },
  en: {
    linux: "Enter the full path of a folder: it starts with “/” or “~/”.",
    windows: "Enter the full path of a folder, for example C:\\Apps\\Zelvorant.",
  },
  de: {
    linux: "Geben Sie den vollständigen Pfad eines Ordners an: Er beginnt mit „/“ oder „~/“.",
    windows: "Geben Sie den vollständigen Pfad eines Ordners an, zum Beispiel C:\\Apps\\Zelvorant.",
  },
  es: {
    linux: "Indica la ruta completa de una carpeta: empieza por «/» o «~/».",
    windows: "Indica la ruta completa de una carpeta, por ejemplo C:\\Apps\\Zelvorant.",
  },
  zh: {
    linux: "请输入文件夹的完整路径：以“/”或“~/”开头。",
    windows: "请输入文件夹的完整路径，例如 C:\\Apps\\Zelvorant。",
  },
};

export function folderHint(language: Language, platform: Platform): string {
  return FOLDER_HINTS[language][platform];
}

/**
 * Whether the folder text names a full path on the system: on Linux one that
 * starts with "/", or with "~" (the home folder) alone or before "/"; on
 * Windows a drive ("C:\") or a network share ("\\server"). Blanks and double
 * quotes at both ends are ignored, as the installer ignores them.
 */
export function isFullFolderPath(folder: string, platform: Platform): boolean {
  const text = folder.replace(/^[\s"]+|[\s"]+$/g, "");
  if (platform === "linux") return text.startsWith("/") || text === "~" || text.startsWith("~/");
  return /^[A-Za-z]:[\\/]/.test(text) || text.startsWith("\\\\");
}
