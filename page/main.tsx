import { render } from 'preact';
import './styles/app.css';

function App() {
  return <main class="app-shell">Lumivane</main>;
}

render(<App />, document.getElementById('root')!);
