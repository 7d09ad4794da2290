/**
 * The wizard's text table: the same entries in each of the five languages.
 * Russian is the default; the badges, step labels and size unit of every
 * language are fixed product texts.
 */
import { withPlatform, type Platform } from "./platformTexts";

export type Language = "ru" | "en" | "de" | "es" | "zh";

export interface Feature {
  readonly title: string;
  readonly desc: string;
}

export interface InstallStages {
  readonly preparing: string;
  readonly extracting: string;
  readonly uninstaller: string;
  readonly shortcuts: string;
  readonly registry: string;
  readonly done: string;
}

export interface UninstallStages {
  readonly preparing: string;
  readonly removing_files: string;
  readonly removing_shortcuts: string;
  readonly removing_registry: string;
  readonly removing_data: string;
  readonly done: string;
}

export interface Texts {
  readonly setupBadge: string;
  readonly uninstallBadge: string;
  readonly stepLabels: readonly [string, string, string, string];
  readonly welcome: {
    readonly title: string;
    readonly subtitle: string;
    readonly features: readonly [Feature, Feature, Feature, Feature];
    readonly cta: string;
    readonly upgradeNote: string;
  };
  readonly config: {
    readonly title: string;
    readonly subtitle: string;
    readonly folderLabel: string;
    readonly browse: string;
    readonly optDesktop: string;
    readonly optStartMenu: string;
    readonly optLaunch: string;
    readonly diskSpace: string;
    readonly back: string;
    readonly install: string;
  };
  readonly installing: {
    readonly title: string;
    readonly subtitle: string;
    readonly stages: InstallStages;
    readonly errorTitle: string;
    readonly retry: string;
    readonly back: string;
  };
  readonly complete: {
    readonly title: string;
    readonly subtitle: string;
    readonly installedTo: string;
    readonly launch: string;
    readonly close: string;
  };
  readonly uninstall: {
    readonly title: string;
    readonly subtitle: string;
    readonly folderLabel: string;
    readonly willRemoveTitle: string;
    readonly willRemoveItems: readonly [string, string, string];
    readonly removeDataLabel: string;
    readonly removeDataHint: string;
    readonly cancel: string;
    readonly confirm: string;
    readonly progressTitle: string;
    readonly stages: UninstallStages;
    readonly doneTitle: string;
    readonly doneSubtitleKept: string;
    readonly doneSubtitleRemoved: string;
    readonly close: string;
    readonly errorTitle: string;
    readonly retry: string;
  };
  readonly mbUnit: string;
}

const ru: Texts = {
  setupBadge: "Zelvorant Setup",
  uninstallBadge: "Zelvorant Uninstall",
  stepLabels: ["Начало", "Параметры", "Установка", "Готово"],
  welcome: {
    title: "Установка Zelvorant Studio v1.0.0",
    subtitle: "Нативный AI-лончер, единый пульт для топовых моделей и встроенная IDE для Windows.",
    features: [
      { title: "18 облачных моделей", desc: "Claude, GPT, Gemini, DeepSeek и др." },
      { title: "Встроенная IDE и Git", desc: "Код, терминал, диффы и коммиты" },
      { title: "Локальный Ollama (0×)", desc: "Qwen, Llama, DeepSeek и др. офлайн" },
      { title: "Приватность и скорость", desc: "Локальная база SQLite и нативное ядро" },
    ],
    cta: "Начать установку",
    upgradeNote: "Обнаружена установленная версия — обновим аккуратно с сохранением чатов",
  },
  config: {
    title: "Параметры установки",
    subtitle: "Выберите папку назначения и ярлыки для Zelvorant Studio",
    folderLabel: "Папка установки",
    browse: "Обзор…",
    optDesktop: "Создать ярлык на рабочем столе",
    optStartMenu: "Добавить в меню «Пуск»",
    optLaunch: "Запустить Zelvorant Studio после установки",
    diskSpace: "Требуется места",
    back: "Назад",
    install: "Установить",
  },
  installing: {
    title: "Установка Zelvorant Studio",
    subtitle: "Пожалуйста, подождите — это займёт несколько секунд",
    stages: {
      preparing: "Подготовка каталога установки…",
      extracting: "Распаковка Zelvorant.exe…",
      uninstaller: "Подготовка средства удаления…",
      shortcuts: "Создание ярлыков…",
      registry: "Регистрация в системе…",
      done: "Установка завершена",
    },
    errorTitle: "Не удалось завершить установку",
    retry: "Повторить",
    back: "Назад",
  },
  complete: {
    title: "Zelvorant Studio установлен",
    subtitle: "Всё готово к работе. Запустите приложение и войдите в свой аккаунт.",
    installedTo: "Путь установки",
    launch: "Запустить Zelvorant",
    close: "Закрыть",
  },
  uninstall: {
    title: "Удаление Zelvorant Studio",
    subtitle: "Приложение будет удалено с этого компьютера",
    folderLabel: "Папка приложения",
    willRemoveTitle: "Будет удалено",
    willRemoveItems: [
      "Исполняемый файл Zelvorant.exe",
      "Ярлыки на рабочем столе и в меню «Пуск»",
      "Запись в «Установка и удаление программ»",
    ],
    removeDataLabel: "Удалить локальные чаты и настройки",
    removeDataHint: "По умолчанию ваша локальная SQLite-база чатов остаётся в безопасности",
    cancel: "Отмена",
    confirm: "Удалить",
    progressTitle: "Удаление Zelvorant Studio…",
    stages: {
      preparing: "Подготовка к удалению…",
      removing_files: "Удаление Zelvorant.exe…",
      removing_shortcuts: "Удаление ярлыков…",
      removing_registry: "Очистка записи в реестре…",
      removing_data: "Удаление локальных чатов и настроек…",
      done: "Удаление завершено",
    },
    doneTitle: "Zelvorant Studio удалён",
    doneSubtitleKept: "Приложение удалено. Ваши локальные чаты и настройки SQLite сохранены.",
    doneSubtitleRemoved: "Приложение, ярлыки и все локальные данные полностью удалены.",
    close: "Закрыть",
    errorTitle: "Ошибка при удалении",
    retry: "Повторить",
  },
  mbUnit: "МБ",
};

const en: Texts = {
  setupBadge: "Zelvorant Setup",
  uninstallBadge: "Zelvorant Uninstall",
  stepLabels: ["Welcome", "Configure", "Install", "Done"],
  welcome: {
    title: "Install Zelvorant Studio v1.0.0",
    subtitle:
      "Native AI command center, unified switcher for leading models, and built-in IDE for Windows.",
    features: [
      { title: "18 Cloud Models", desc: "Claude, GPT, Gemini, DeepSeek & more" },
      { title: "Built-in IDE & Git", desc: "Code editor, terminal, diffs & commits" },
      { title: "Local Ollama (0×)", desc: "Qwen, Llama, DeepSeek & more offline" },
      { title: "Privacy & Speed", desc: "Local SQLite storage and a native core" },
    ],
    cta: "Begin Installation",
    upgradeNote: "Existing installation detected — will update cleanly while keeping your chats",
  },
  config: {
    title: "Installation Options",
    subtitle: "Choose destination folder and Windows shortcuts",
    folderLabel: "Install directory",
    browse: "Browse…",
    optDesktop: "Create Desktop shortcut",
    optStartMenu: "Add to Start Menu",
    optLaunch: "Launch Zelvorant Studio after setup",
    diskSpace: "Required space",
    back: "Back",
    install: "Install",
  },
  installing: {
    title: "Installing Zelvorant Studio",
    subtitle: "Please wait — this only takes a few seconds",
    stages: {
      preparing: "Preparing destination folder…",
      extracting: "Extracting Zelvorant.exe…",
      uninstaller: "Configuring uninstaller…",
      shortcuts: "Creating shortcuts…",
      registry: "Registering with Windows…",
      done: "Installation complete",
    },
    errorTitle: "Installation failed",
    retry: "Retry",
    back: "Back",
  },
  complete: {
    title: "Zelvorant Studio Installed",
    subtitle: "Everything is ready. Launch Zelvorant Studio to start building.",
    installedTo: "Install path",
    launch: "Launch Zelvorant",
    close: "Close",
  },
  uninstall: {
    title: "Uninstall Zelvorant Studio",
    subtitle: "Remove Zelvorant Studio from this PC",
    folderLabel: "Application folder",
    willRemoveTitle: "Will be removed",
    willRemoveItems: [
      "Zelvorant.exe application binary",
      "Desktop & Start Menu shortcuts",
      "Windows Apps & Features entry",
    ],
    removeDataLabel: "Delete local chats and settings",
    removeDataHint: "Your local SQLite chat history is kept safe by default",
    cancel: "Cancel",
    confirm: "Uninstall",
    progressTitle: "Uninstalling Zelvorant Studio…",
    stages: {
      preparing: "Preparing removal…",
      removing_files: "Removing Zelvorant.exe…",
      removing_shortcuts: "Removing shortcuts…",
      removing_registry: "Removing registry entry…",
      removing_data: "Removing local chats and settings…",
      done: "Uninstall complete",
    },
    doneTitle: "Zelvorant Studio Removed",
    doneSubtitleKept:
      "Application removed. Your local SQLite chats and preferences were preserved.",
    doneSubtitleRemoved: "Application, shortcuts, and all local data have been completely removed.",
    close: "Close",
    errorTitle: "Uninstall error",
    retry: "Retry",
  },
  mbUnit: "MB",
};

const de: Texts = {
  setupBadge: "Zelvorant Setup",
  uninstallBadge: "Zelvorant Deinstallation",
  stepLabels: ["Start", "Optionen", "Installation", "Fertig"],
  welcome: {
    title: "Zelvorant Studio v1.0.0 installieren",
    subtitle:
      "Natives KI-Kommandozentrum, ein Umschalter für führende Modelle und eine integrierte IDE für Windows.",
    features: [
      { title: "18 Cloud-Modelle", desc: "Claude, GPT, Gemini, DeepSeek u. a." },
      { title: "Integrierte IDE & Git", desc: "Code-Editor, Terminal, Diffs & Commits" },
      { title: "Lokales Ollama (0×)", desc: "Qwen, Llama, DeepSeek u. a. offline" },
      { title: "Privatsphäre & Tempo", desc: "Lokale SQLite-Datenbank und nativer Kern" },
    ],
    cta: "Installation starten",
    upgradeNote:
      "Vorhandene Installation erkannt — sie wird sauber aktualisiert, Ihre Chats bleiben erhalten",
  },
  config: {
    title: "Installationsoptionen",
    subtitle: "Wählen Sie den Zielordner und die Verknüpfungen für Zelvorant Studio",
    folderLabel: "Installationsordner",
    browse: "Durchsuchen…",
    optDesktop: "Desktop-Verknüpfung erstellen",
    optStartMenu: "Zum Startmenü hinzufügen",
    optLaunch: "Zelvorant Studio nach der Installation starten",
    diskSpace: "Benötigter Speicherplatz",
    back: "Zurück",
    install: "Installieren",
  },
  installing: {
    title: "Zelvorant Studio wird installiert",
    subtitle: "Bitte warten — das dauert nur wenige Sekunden",
    stages: {
      preparing: "Zielordner wird vorbereitet…",
      extracting: "Zelvorant.exe wird entpackt…",
      uninstaller: "Deinstallationsprogramm wird eingerichtet…",
      shortcuts: "Verknüpfungen werden erstellt…",
      registry: "Registrierung im System…",
      done: "Installation abgeschlossen",
    },
    errorTitle: "Installation fehlgeschlagen",
    retry: "Erneut versuchen",
    back: "Zurück",
  },
  complete: {
    title: "Zelvorant Studio ist installiert",
    subtitle: "Alles ist bereit. Starten Sie die Anwendung und melden Sie sich an.",
    installedTo: "Installationspfad",
    launch: "Zelvorant starten",
    close: "Schließen",
  },
  uninstall: {
    title: "Zelvorant Studio deinstallieren",
    subtitle: "Die Anwendung wird von diesem Computer entfernt",
    folderLabel: "Anwendungsordner",
    willRemoveTitle: "Wird entfernt",
    willRemoveItems: [
      "Programmdatei Zelvorant.exe",
      "Verknüpfungen auf dem Desktop und im Startmenü",
      "Eintrag unter „Apps & Features“",
    ],
    removeDataLabel: "Lokale Chats und Einstellungen löschen",
    removeDataHint: "Standardmäßig bleibt Ihre lokale SQLite-Chatdatenbank erhalten",
    cancel: "Abbrechen",
    confirm: "Deinstallieren",
    progressTitle: "Zelvorant Studio wird deinstalliert…",
    stages: {
      preparing: "Entfernung wird vorbereitet…",
      removing_files: "Zelvorant.exe wird entfernt…",
      removing_shortcuts: "Verknüpfungen werden entfernt…",
      removing_registry: "Registrierungseintrag wird entfernt…",
      removing_data: "Lokale Chats und Einstellungen werden entfernt…",
      done: "Deinstallation abgeschlossen",
    },
    doneTitle: "Zelvorant Studio wurde entfernt",
    doneSubtitleKept:
      "Die Anwendung wurde entfernt. Ihre lokalen SQLite-Chats und Einstellungen bleiben erhalten.",
    doneSubtitleRemoved:
      "Anwendung, Verknüpfungen und alle lokalen Daten wurden vollständig entfernt.",
    close: "Schließen",
    errorTitle: "Fehler bei der Deinstallation",
    retry: "Erneut versuchen",
  },
  mbUnit: "MB",
};

const es: Texts = {
  setupBadge: "Zelvorant Setup",
  uninstallBadge: "Zelvorant Desinstalar",
  stepLabels: ["Inicio", "Opciones", "Instalando", "Listo"],
  welcome: {
    title: "Instalar Zelvorant Studio v1.0.0",
    subtitle:
      "Centro de mando de IA nativo, selector unificado de los mejores modelos e IDE integrado para Windows.",
    features: [
      { title: "18 modelos en la nube", desc: "Claude, GPT, Gemini, DeepSeek y más" },
      { title: "IDE y Git integrados", desc: "Editor, terminal, diffs y commits" },
      { title: "Ollama local (0×)", desc: "Qwen, Llama, DeepSeek y más sin conexión" },
      { title: "Privacidad y velocidad", desc: "Base SQLite local y núcleo nativo" },
    ],
    cta: "Comenzar la instalación",
    upgradeNote: "Instalación existente detectada: se actualizará conservando tus chats",
  },
  config: {
    title: "Opciones de instalación",
    subtitle: "Elige la carpeta de destino y los accesos directos de Zelvorant Studio",
    folderLabel: "Carpeta de instalación",
    browse: "Examinar…",
    optDesktop: "Crear acceso directo en el escritorio",
    optStartMenu: "Añadir al menú Inicio",
    optLaunch: "Iniciar Zelvorant Studio al terminar",
    diskSpace: "Espacio necesario",
    back: "Atrás",
    install: "Instalar",
  },
  installing: {
    title: "Instalando Zelvorant Studio",
    subtitle: "Espera un momento: solo tardará unos segundos",
    stages: {
      preparing: "Preparando la carpeta de destino…",
      extracting: "Extrayendo Zelvorant.exe…",
      uninstaller: "Configurando el desinstalador…",
      shortcuts: "Creando accesos directos…",
      registry: "Registrando en el sistema…",
      done: "Instalación completada",
    },
    errorTitle: "La instalación ha fallado",
    retry: "Reintentar",
    back: "Atrás",
  },
  complete: {
    title: "Zelvorant Studio instalado",
    subtitle: "Todo está listo. Inicia la aplicación e inicia sesión en tu cuenta.",
    installedTo: "Ruta de instalación",
    launch: "Iniciar Zelvorant",
    close: "Cerrar",
  },
  uninstall: {
    title: "Desinstalar Zelvorant Studio",
    subtitle: "La aplicación se eliminará de este equipo",
    folderLabel: "Carpeta de la aplicación",
    willRemoveTitle: "Se eliminará",
    willRemoveItems: [
      "El ejecutable Zelvorant.exe",
      "Los accesos directos del escritorio y del menú Inicio",
      "La entrada en «Aplicaciones y características»",
    ],
    removeDataLabel: "Eliminar chats y ajustes locales",
    removeDataHint: "Por defecto, tu base de chats SQLite local se conserva",
    cancel: "Cancelar",
    confirm: "Desinstalar",
    progressTitle: "Desinstalando Zelvorant Studio…",
    stages: {
      preparing: "Preparando la eliminación…",
      removing_files: "Eliminando Zelvorant.exe…",
      removing_shortcuts: "Eliminando accesos directos…",
      removing_registry: "Eliminando la entrada del registro…",
      removing_data: "Eliminando chats y ajustes locales…",
      done: "Desinstalación completada",
    },
    doneTitle: "Zelvorant Studio eliminado",
    doneSubtitleKept: "Aplicación eliminada. Tus chats y ajustes SQLite locales se conservan.",
    doneSubtitleRemoved:
      "La aplicación, los accesos directos y todos los datos locales se han eliminado.",
    close: "Cerrar",
    errorTitle: "Error al desinstalar",
    retry: "Reintentar",
  },
  mbUnit: "MB",
};

const zh: Texts = {
  setupBadge: "Zelvorant 安装程序",
  uninstallBadge: "Zelvorant 卸载程序",
  stepLabels: ["欢迎", "配置", "安装", "完成"],
  welcome: {
    title: "安装 Zelvorant Studio v1.0.0",
    subtitle: "原生 AI 指挥中心，一处切换主流模型，并内置面向 Windows 的 IDE。",
    features: [
      { title: "18 个云端模型", desc: "Claude、GPT、Gemini、DeepSeek 等" },
      { title: "内置 IDE 与 Git", desc: "代码编辑、终端、差异与提交" },
      { title: "本地 Ollama (0×)", desc: "Qwen、Llama、DeepSeek 等离线运行" },
      { title: "隐私与速度", desc: "本地 SQLite 数据库与原生内核" },
    ],
    cta: "开始安装",
    upgradeNote: "检测到已安装的版本 — 将平滑更新并保留您的聊天记录",
  },
  config: {
    title: "安装选项",
    subtitle: "选择 Zelvorant Studio 的目标文件夹和快捷方式",
    folderLabel: "安装目录",
    browse: "浏览…",
    optDesktop: "创建桌面快捷方式",
    optStartMenu: "添加到开始菜单",
    optLaunch: "安装完成后启动 Zelvorant Studio",
    diskSpace: "所需空间",
    back: "返回",
    install: "安装",
  },
  installing: {
    title: "正在安装 Zelvorant Studio",
    subtitle: "请稍候 — 只需几秒钟",
    stages: {
      preparing: "正在准备目标文件夹…",
      extracting: "正在解压 Zelvorant.exe…",
      uninstaller: "正在配置卸载程序…",
      shortcuts: "正在创建快捷方式…",
      registry: "正在注册到系统…",
      done: "安装完成",
    },
    errorTitle: "安装失败",
    retry: "重试",
    back: "返回",
  },
  complete: {
    title: "Zelvorant Studio 已安装",
    subtitle: "一切就绪。启动应用并登录您的账户。",
    installedTo: "安装路径",
    launch: "启动 Zelvorant",
    close: "关闭",
  },
  uninstall: {
    title: "卸载 Zelvorant Studio",
    subtitle: "将从此电脑中移除该应用",
    folderLabel: "应用文件夹",
    willRemoveTitle: "将被移除",
    willRemoveItems: ["Zelvorant.exe 程序文件", "桌面和开始菜单快捷方式", "“应用和功能”中的条目"],
    removeDataLabel: "删除本地聊天和设置",
    removeDataHint: "默认情况下，您的本地 SQLite 聊天数据库会被安全保留",
    cancel: "取消",
    confirm: "卸载",
    progressTitle: "正在卸载 Zelvorant Studio…",
    stages: {
      preparing: "正在准备移除…",
      removing_files: "正在移除 Zelvorant.exe…",
      removing_shortcuts: "正在移除快捷方式…",
      removing_registry: "正在清除注册表项…",
      removing_data: "正在删除本地聊天和设置…",
      done: "卸载完成",
    },
    doneTitle: "Zelvorant Studio 已移除",
    doneSubtitleKept: "应用已移除。您的本地 SQLite 聊天和设置已保留。",
    doneSubtitleRemoved: "应用、快捷方式和所有本地数据已全部移除。",
    close: "关闭",
    errorTitle: "卸载出错",
    retry: "重试",
  },
  mbUnit: "MB",
};

/** The text tables by language. */
export const TEXTS: Readonly<Record<Language, Texts>> = { ru, en, de, es, zh };

/** The language the wizard starts in. */
export const DEFAULT_LANGUAGE: Language = "ru";

/** The texts of a language, with the entries that name the system for the given one. */
export function textsFor(language: Language, platform: Platform = "windows"): Texts {
  return withPlatform(TEXTS[language], language, platform);
}
