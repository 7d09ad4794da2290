import type { CatalogTexts } from "./ru";

export const deCatalog: CatalogTexts = {
  "catalog.autoShort": "Auto",
  "catalog.tagline.auto": "Ein kluger Router wählt das beste Modell für die Aufgabe",
  "catalog.tagline.claude-5.5":
    "Das Flaggschiff von Anthropic für komplexe Architektur und autonomen Code",
  "catalog.tagline.claude-sonnet-5.5":
    "Die ideale Balance aus Tempo und Genauigkeit für die tägliche Entwicklung",
  "catalog.tagline.claude-haiku-5.5":
    "Die blitzschnelle Engine von Anthropic für schnelle Änderungen und Tests",
  "catalog.tagline.claude-fable-5.2": "Maximale Analysetiefe für umfangreiche Refactorings",
  "catalog.tagline.gpt-6.2-astra": "Das Flaggschiff von OpenAI für Systementwurf und Reasoning",
  "catalog.tagline.gpt-6.2-sol": "Der schnelle, souveräne Allrounder von OpenAI für UI und Backend",
  "catalog.tagline.gpt-6.1-sol": "Das sparsame Modell von OpenAI mit Reasoning",
  "catalog.tagline.gpt-6.1-terra": "Ein stabiles Arbeitsmodell für lange Engineering-Sitzungen",
  "catalog.tagline.gpt-6-astra": "Die bewährte Reasoning-Engine von OpenAI",
  "catalog.tagline.gpt-6-sol": "Ein leichtes Modell für sofortigen Code und Erklärungen",
  "catalog.tagline.gpt-6-luna": "Sehr schnelle Iterationen und sparsamer Kontingentverbrauch",
  "catalog.tagline.gemini-3.8-flash":
    "Ein Fenster von über 1M Tokens von Google für ganze Repositorys",
  "catalog.tagline.grok-4.7": "Mutige, direkte Analyse von Code und Systemarchitektur von xAI",
  "catalog.tagline.deepseek-r2": "Algorithmisches Reasoning und Debugging mit Faktor 1x",
  "catalog.tagline.glm-5.3-flash": "Ein schnelles und sparsames Modell von Zhipu AI",
  "catalog.tagline.kimi-k3.1-pro":
    "Starkes agentisches Programmieren und langer Kontext von Moonshot",
  "catalog.tagline.hunyuan-4-preview": "1M Tokens Kontext und schnelle Generierung von Tencent",
  "catalog.tagline.local-qwen3.5":
    "Das neueste Allround-Qwen 3.5 — Code, Dialog und Reasoning für 0×",
  "catalog.tagline.local-qwen3-14b":
    "Das lokale Flaggschiff Qwen 3 14B für schwere Aufgaben und Architektur",
  "catalog.tagline.local-qwen3-light":
    "Ein schnelles, leichtes Qwen-3-Modell für Laptops mit 8 GB RAM",
  "catalog.tagline.local-qwen3-mini":
    "Ein ultraleichtes Qwen 3 — sofortige Antworten sogar auf der CPU ohne GPU",
  "catalog.tagline.local-qwen3-coder":
    "Ein spezialisierter agentischer Coder der neuen Generation auf dem PC",
  "catalog.tagline.local-qwen-coder":
    "Ein bewährtes Modell für Refactoring und Codegenerierung offline",
  "catalog.tagline.local-llama4-scout":
    "Das MoE-Modell Meta Llama 4 mit langem Kontext für starke Workstations",
  "catalog.tagline.local-llama3.3": "Ein großes 70B-Modell auf Cloud-Niveau für 48–64 GB RAM",
  "catalog.tagline.local-llama3.1": "Ein ausgewogenes 8B-Modell für Alltagsaufgaben und Texte",
  "catalog.tagline.local-llama3.2-light":
    "Ein kompaktes 3B-Modell, das auf jedem Laptop sofort antwortet",
  "catalog.tagline.local-deepseek-r1-14b":
    "Die lokale Reasoning-Engine DeepSeek-R1 für Algorithmen und Debugging",
  "catalog.tagline.local-deepseek-r1-8b":
    "Erschwingliches Reasoning mit DeepSeek-R1 und 8B Parametern für 8–12 GB RAM",
  "catalog.tagline.local-gemma3-12b":
    "Googles offenes Gemma 3 12B mit hervorragender Text- und Codequalität",
  "catalog.tagline.local-gemma3-light":
    "Das leichte, flinke Gemma 3 4B für schnelle Offline-Hinweise",
  "catalog.tagline.local-devstral":
    "Das agentische Engineering-Modell von Mistral für Änderungen in Repositorys",
  "catalog.tagline.local-mistral-7b":
    "Ein schnelles klassisches 7B-Modell für knappe Antworten und Skripte",
  "catalog.tagline.local-phi4-14b": "Microsofts Phi-4 14B, stark in Mathematik und Logik",
  "catalog.tagline.local-phi4-mini":
    "Das ultrakompakte Phi-4 Mini mit 128K-Fenster und minimaler Last",
  "catalog.family.qwen": "Starker Code, Reasoning und kompakte Modelle für Laptops",
  "catalog.family.llama": "Die vielseitige Reihe von Meta, vom ultraleichten 3B bis Llama 4 Scout",
  "catalog.family.deepseek": "Tiefes lokales Reasoning, Mathematik und Debugging",
  "catalog.family.gemma": "Ausgewogene, schnelle offene Modelle von Google",
  "catalog.family.mistral":
    "Agentisches Programmieren (Devstral) und der schnelle Klassiker Mistral 7B",
  "catalog.family.phi": "Kompakte, präzise Modelle von Microsoft mit starker Logik",
  "sessionTitle.newTask": "Neue Aufgabe",
  "sessionTitle.privateChat": "Privater Chat",
  "projectStack.local": "Lokales Projekt",
  "a11y.codeEditor": "Code-Editor",
  "changes.noChanges": "Keine ungespeicherten Änderungen gegenüber HEAD.",
  "routeReason.local": "Lokal · Ollama · 0× Kontingent",
};
