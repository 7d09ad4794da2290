/**
 * The core's own texts, exactly as the core writes them: its failures (files,
 * folders, Git, the terminal, the local store, the folder dialog) and the line
 * it adds to cut terminal output. The core keeps writing these Russian texts;
 * `coreText` recognises them, places ("{path}") standing for the part that
 * varies, and shows them in the interface's language.
 */
export const ruCore = {
  // Files and folders of the project.
  "core.outsideProject": "Путь вне папки проекта: {path}",
  "core.fileTooLarge": "Файл слишком большой (> 2 МБ) для встроенного редактора.",
  "core.openFile": "Не удалось открыть файл: {reason}",
  "core.readFile": "Ошибка чтения файла: {reason}",
  "core.writeFile": "Ошибка записи файла: {reason}",
  "core.makeFolder": "Не удалось создать папку для файла: {reason}",
  "core.deleteFile": "Ошибка удаления файла: {reason}",
  "core.folderNotFound": "Папка не найдена: {path}",
  "core.watchFolder": "Не удалось следить за папкой: {reason}",
  "core.folderDialog": "Ошибка диалога выбора папки: {reason}",
  "core.folderDialogTitle": "Выберите папку проекта — Zelvorant",
  "core.folderDialogAccept": "Выбрать",
  "core.folderDialogCancel": "Отмена",
  // Git and the terminal.
  "core.gitDiff": "Ошибка git diff: {reason}",
  "core.bashClosing": "Не удалось запустить bash: студия завершает работу",
  "core.bashStart": "Не удалось запустить bash: {reason}",
  "core.outputCut": "[Вывод обрезан: сохранены первые {kept} из {total} байт]",
  // The local store.
  "core.dbFolder": "Не удалось создать папку локальной БД: {reason}",
  "core.dbOpen": "Не удалось открыть локальную SQLite БД: {reason}",
  "core.dbSchema": "Ошибка инициализации схемы SQLite: {reason}",
  "core.searchInit": "Ошибка инициализации поиска: {reason}",
  "core.noFullText": "SQLite собрана без полнотекстового поиска (FTS5)",
  "core.tokenizer": "Не удалось создать разбиение текста на слова для поиска",
  "core.dbLocked": "Блокировка БД",
  "core.pageSize": "Недопустимый размер страницы: {limit}",
  "core.resultCount": "Недопустимое число результатов: {limit}",
  "core.messageNotFound": "Сообщение не найдено: {id}",
  "core.saveProject": "Ошибка сохранения проекта: {reason}",
  "core.saveSession": "Ошибка сохранения сессии: {reason}",
  "core.saveMessage": "Ошибка сохранения сообщения: {reason}",
  "core.saveAttachments": "Ошибка сохранения вложений: {reason}",
  "core.attachmentPath": "Недопустимый путь вложения: {path}",
  "core.tooManyAttachments": "Слишком много вложений: {count} (не больше {max})",
  // Signing in.
  "core.localPort": "Не удалось открыть локальный порт: {reason}",
} as const;

export type CoreTextKey = keyof typeof ruCore;
export type CoreTexts = Record<CoreTextKey, string>;
